// libjpeg's error handling for our encoder and decoder: a fatal error jumps back to the
// caller's setjmp with the library's message and code; warnings are noted, and the decoder
// decides which of them are damage.
#pragma once

#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

namespace imageio::detail {

struct JpegErrorManager {
  jpeg_error_mgr pub;  // first, so that libjpeg's pointer is ours
  std::jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
  int code;
  // The decoder's warnings: the scan data ran out while rows were still wanted (the rest was
  // filled with grey), and the input ended before the end-of-image marker.
  bool data_ran_out;
  bool input_ended;
  char ran_out_text[JMSG_LENGTH_MAX];
};

inline void jpeg_error_exit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  e->code = cinfo->err->msg_code;
  (*cinfo->err->format_message)(cinfo, e->text);
  std::longjmp(e->jump, 1);
}

// Warnings (premature end, corrupt data) are not failures: the codec goes on as far as it can.
inline void jpeg_ignore_message(j_common_ptr, int) {}

// Notes the two warnings that tell a cut file; trace messages and other warnings (extraneous
// bytes before a marker, which many cameras write) are ignored.
inline void jpeg_note_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* e = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  const int code = cinfo->err->msg_code;
  if (code == JWRN_HIT_MARKER && !e->data_ran_out) {
    e->data_ran_out = true;
    (*cinfo->err->format_message)(cinfo, e->ran_out_text);
  } else if (code == JWRN_JPEG_EOF) {
    e->input_ended = true;
  }
}

}  // namespace imageio::detail
