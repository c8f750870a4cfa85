// libjpeg's error handling for our encoder and decoder: a fatal error jumps back to the
// caller's setjmp with the library's message and code; warnings are not failures.
#pragma once

#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

namespace imageio::detail {

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer is ours
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
  int code;
};

inline void jpeg_error_exit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  e->code = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, e->text);
  std::longjmp(e->jump, 1);
}

// Warnings (premature end, corrupt data) are not failures: the codec goes on as far as it can.
inline void jpeg_ignore_message(j_common_ptr, int) {}

}  // namespace imageio::detail
