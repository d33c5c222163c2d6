# Fails when a file of the portable core (src/render, src/camera, src/scene) includes anything of the
# window (app/, ui/) or of the toolkit (a Qt header), or when the toolkit-free platform layer (the files at
# the top of src/platform) includes the toolkit or its Qt-backed part (src/platform/qt): the dependencies
# run downward only. The portable core's three folders are one library, the toolkit-free platform layer
# another; the window's library holds app, ui and the Qt-backed platform layer.
# Run: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
file(GLOB_RECURSE core ${SOURCE_DIR}/render/* ${SOURCE_DIR}/camera/* ${SOURCE_DIR}/scene/* ${SOURCE_DIR}/sim/*
     ${SOURCE_DIR}/demo/*)
file(GLOB platform ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
set(offences "")
foreach(file IN LISTS core platform)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "[\"<](app|ui|platform/qt)/" OR line MATCHES "<Q[A-Za-z]*>" OR line MATCHES "<Qt")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(APPEND offences "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The portable core or the toolkit-free platform layer includes the window or the toolkit:\n${offences}")
endif()

# The simulation's sources (SIMULATION_LIST, one a line) use no transcendental function of the C library,
# whose bits differ between processors, and draw nothing.
if(SIMULATION_LIST)
  file(STRINGS ${SIMULATION_LIST} simulation)
  foreach(name IN LISTS simulation)
    file(STRINGS ${SOURCE_DIR}/${name} lines REGEX
         "(^|[^A-Za-z0-9_.>])(std::)?(a?(sin|cos|tan)h?|atan2|exp|exp2|expm1|log|log2|log10|log1p|pow|hypot|cbrt|erfc?|[lt]gamma)[fl]?\\(|render/OpenGL.h|GL/")
    foreach(line IN LISTS lines)
      string(APPEND offences "  ${name}: ${line}\n")
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "The simulation's sources use the C library's maths or OpenGL:\n${offences}")
  endif()
endif()
