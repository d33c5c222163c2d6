# Fails when a file of the portable core (src/render, src/camera, src/scene) includes anything of the
# window (app/, ui/) or of the toolkit (a Qt header): the core's dependencies run downward only.
# Run: cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake
get_filename_component(SOURCE_DIR ${SOURCE_DIR} ABSOLUTE)
file(GLOB_RECURSE files ${SOURCE_DIR}/render/* ${SOURCE_DIR}/camera/* ${SOURCE_DIR}/scene/*)
set(offences "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "[\"<](app|ui)/" OR line MATCHES "<Q[A-Za-z]*>" OR line MATCHES "<Qt")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(APPEND offences "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The portable core includes the window or the toolkit:\n${offences}")
endif()
