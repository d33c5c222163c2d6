// A video file read back with FFmpeg's own libraries: its video stream, and each decoded frame as RGB.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

struct TVideoInfo {
  AVCodecID Codec = AV_CODEC_ID_NONE;
  int Width = 0, Height = 0, Frames = 0;
  AVRational Rate{0, 1};
};

// A frame: Width x Height pixels of 3 bytes (R, G, B), top row first.
using TOnVideoFrame = std::function<void(int Index, const std::vector<uint8_t>& Rgb)>;

// Frames are counted by decoding them, not taken from the file's header. A file that cannot be
// opened, or has no video stream, gives the default result with 0 frames.
inline TVideoInfo ReadVideo(const std::string& FileName, const TOnVideoFrame& OnFrame = {}) {
  TVideoInfo R;
  AVFormatContext* Format = nullptr;
  if (avformat_open_input(&Format, FileName.c_str(), nullptr, nullptr) < 0) return R;
  avformat_find_stream_info(Format, nullptr);
  const int Index = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (Index >= 0) {
    const AVStream* Stream = Format->streams[Index];
    R.Codec = Stream->codecpar->codec_id;
    R.Width = Stream->codecpar->width;
    R.Height = Stream->codecpar->height;
    R.Rate = Stream->avg_frame_rate;
    AVCodecContext* Decoder = avcodec_alloc_context3(avcodec_find_decoder(R.Codec));
    avcodec_parameters_to_context(Decoder, Stream->codecpar);
    avcodec_open2(Decoder, avcodec_find_decoder(R.Codec), nullptr);
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc();
    SwsContext* ToRgb = nullptr;
    // One buffer serves the whole video and is overwritten by the next frame, so a callback that
    // wants to keep a picture must copy it.
    std::vector<uint8_t> Rgb(size_t(R.Width) * size_t(R.Height) * 3);
    // A packet can yield no frame or several, so this takes frames until the decoder has none
    // ready, which also makes room for the next packet.
    const auto Drain = [&] {
      while (avcodec_receive_frame(Decoder, Frame) == 0) {
        if (OnFrame) {
          // The converter is reused while the frame's size and format stay the same. Its output
          // has the stream's size, which Rgb was allocated for.
          ToRgb =
              sws_getCachedContext(ToRgb, Frame->width, Frame->height, AVPixelFormat(Frame->format), R.Width,
                                   R.Height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
          uint8_t* Planes[1] = {Rgb.data()};
          const int Strides[1] = {R.Width * 3};
          sws_scale(ToRgb, Frame->data, Frame->linesize, 0, Frame->height, Planes, Strides);
          OnFrame(R.Frames, Rgb);
        }
        ++R.Frames;
      }
    };
    while (av_read_frame(Format, Packet) >= 0) {
      if (Packet->stream_index == Index && avcodec_send_packet(Decoder, Packet) == 0) Drain();
      av_packet_unref(Packet);
    }
    // A null packet marks the end of the input. Decoders hold frames back for reordering, and
    // without this flush the last ones would be missing from the count.
    avcodec_send_packet(Decoder, nullptr);
    Drain();
    // Still null when no callback was given, which sws_freeContext accepts.
    sws_freeContext(ToRgb);
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Decoder);
  }
  avformat_close_input(&Format);
  return R;
}
