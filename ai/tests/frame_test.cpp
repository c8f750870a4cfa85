// Frames over scripted streams and real sockets: reassembly, the ends of a stream, the stream
// rules for interrupted and reset reads, both limits and the bounded first reservation.
#include "ai/bridge/frame.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "ai/bridge/messages.h"
#include "ai/tests/scripted_stream.h"

namespace photo_app::ai {
namespace {

using testing::framed;
using testing::length_prefix;
using testing::ScriptedStream;

// The outcome of a read as one text: the body, or the error's text.
std::string outcome(const base::Result<std::string, FrameError>& r) {
  // The "body " prefix keeps an empty frame ("body ") apart from every error and from a body that
  // reads like an error text.
  return r ? "body " + *r : "error " + r.error().message();
}

TEST(Frame, ReadsUnderTheStreamRules) {
  struct Case {
    const char* name;
    std::function<void(ScriptedStream&)> script;
    std::string expected;
    // Converting -1 gives the largest size_t, so reads are not cut short unless a case sets its
    // own value.
    std::size_t max_chunk = static_cast<std::size_t>(-1);
  };
  // Exactly 16 bytes long; the cases that write length_prefix(16) by hand depend on it, so a
  // change of this text must change them too.
  const std::string body = R"({"type":"hello"})";
  // The place where the stream stops decides the error. An end or ECONNRESET before any byte of a
  // frame is an orderly "connection closed"; after even one byte of the prefix or body it is
  // "unexpected end of file". EINTR is not an outcome at all, since the read is repeated, and
  // another errno such as EIO is reported with the system's text.
  const Case cases[] = {
      {"whole frame at once", [&](auto& s) { s.feed(framed(body)); }, "body " + body},
      {"one byte per read", [&](auto& s) { s.feed(framed(body)); }, "body " + body, 1},
      {"prefix and body apart",
       [&](auto& s) { s.feed(length_prefix(16)).feed(body.substr(0, 5)).feed(body.substr(5)); },
       "body " + body},
      {"empty body", [](auto& s) { s.feed(length_prefix(0)); }, "body "},
      {"interrupted reads are repeated",
       [&](auto& s) { s.feed_fault(EINTR).feed(length_prefix(16)).feed_fault(EINTR).feed(body); },
       "body " + body},
      {"end before the prefix", [](auto& s) { s.feed_end(); }, "error connection closed"},
      {"reset before the prefix", [](auto& s) { s.feed_fault(ECONNRESET); },
       "error connection closed"},
      {"end inside the prefix", [](auto& s) { s.feed(std::string("\0\0", 2)).feed_end(); },
       "error unexpected end of file"},
      {"reset inside the prefix",
       [](auto& s) { s.feed(std::string("\0\0\0", 3)).feed_fault(ECONNRESET); },
       "error unexpected end of file"},
      {"end inside the body", [&](auto& s) { s.feed(length_prefix(16) + "{\"ty").feed_end(); },
       "error unexpected end of file"},
      {"reset inside the body",
       [&](auto& s) { s.feed(length_prefix(16) + "{\"ty").feed_fault(ECONNRESET); },
       "error unexpected end of file"},
      {"other system error", [](auto& s) { s.feed(length_prefix(16)).feed_fault(EIO); },
       "error Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stream for each case, so that bytes or faults left over from one script cannot reach
    // the next.
    ScriptedStream s;
    s.max_chunk = c.max_chunk;
    c.script(s);
    EXPECT_EQ(outcome(read_frame(s, TO_APP_FRAME_LIMIT)), c.expected);
  }
}

TEST(Frame, LimitsAllowExactlyTheirSizeAndReadNoBodyOverIt) {
  for (const std::size_t limit : {TO_APP_FRAME_LIMIT, FROM_APP_FRAME_LIMIT}) {
    SCOPED_TRACE(limit);
    ScriptedStream at;
    at.feed(framed(std::string(limit, 'x')));
    auto body = read_frame(at, limit);
    ASSERT_TRUE(body) << body.error().message();
    EXPECT_EQ(body->size(), limit);

    ScriptedStream over;
    over.feed(framed(std::string(limit + 1, 'x')));
    auto refused = read_frame(over, limit);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), FrameError::too_large(limit + 1));
    EXPECT_EQ(refused.error().message(),
              "frame of " + std::to_string(limit + 1) + " bytes is over the limit");
    // Only the four prefix bytes were taken: the length is judged before any of the body is read.
    EXPECT_EQ(over.bytes_read, 4u);
  }
}

TEST(Frame, EachDirectionReadsWithItsOwnLimit) {
  // 262,145 bytes are too many towards the application and fine from it (then malformed).
  ScriptedStream to_app;
  to_app.feed(length_prefix(TO_APP_FRAME_LIMIT + 1)).feed(std::string(TO_APP_FRAME_LIMIT + 1, ' '));
  auto client = read_client_message(to_app);
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().message(), "frame of 262145 bytes is over the limit");
  EXPECT_EQ(to_app.bytes_read, 4u);

  ScriptedStream from_app;
  from_app.feed(length_prefix(TO_APP_FRAME_LIMIT + 1))
      .feed(std::string(TO_APP_FRAME_LIMIT + 1, ' '));
  auto server = read_server_message(from_app);
  ASSERT_FALSE(server);
  // The length passed the larger limit, so the body was read and failed later, because spaces
  // alone are not a JSON value.
  EXPECT_EQ(server.error().kind, FrameError::Kind::Malformed);

  ScriptedStream over;
  // No body is scripted, so the refusal can only come from the announced length, 8 MiB plus one
  // byte.
  over.feed(length_prefix(FROM_APP_FRAME_LIMIT + 1));
  EXPECT_EQ(read_server_message(over).error().message(),
            "frame of 8388609 bytes is over the limit");
}

TEST(Frame, AnnouncedLengthReservesAtMost64KiBBeforeBytesArrive) {
  ScriptedStream s;
  // The prefix promises 262,144 bytes and ten arrive. A reader that offered room for the whole
  // promise at once would exceed the 65,536 checked below fourfold.
  s.feed(length_prefix(TO_APP_FRAME_LIMIT)).feed("0123456789").feed_end();
  auto r = read_frame(s, TO_APP_FRAME_LIMIT);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "unexpected end of file");
  EXPECT_LE(s.largest_offer, 65'536u);

  // The buffer grows as bytes come: a whole 8 MiB body arrives in pieces and is read.
  ScriptedStream big;
  // At 100,000 bytes a read, the 8,388,608-byte body needs at least 84 reads, so the buffer has to
  // grow many times without losing or reordering bytes.
  big.max_chunk = 100'000;
  big.feed(framed(std::string(FROM_APP_FRAME_LIMIT, 'y')));
  auto body = read_frame(big, FROM_APP_FRAME_LIMIT);
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, std::string(FROM_APP_FRAME_LIMIT, 'y'));
}

TEST(Frame, ReadsFollowingFramesInStep) {
  ScriptedStream s;
  // Three is less than the four-byte prefix, so even the prefix takes two reads. A reader that
  // took bytes beyond its own frame would spoil the next one, and the empty frame in the middle
  // must use up its prefix and nothing more.
  s.max_chunk = 3;
  s.feed(framed("first") + framed("") + framed("third"));
  EXPECT_EQ(outcome(read_frame(s, 100)), "body first");
  EXPECT_EQ(outcome(read_frame(s, 100)), "body ");
  EXPECT_EQ(outcome(read_frame(s, 100)), "body third");
  // The script has run out exactly between two frames, which counts as an orderly close.
  EXPECT_EQ(outcome(read_frame(s, 100)), "error connection closed");
}

TEST(Frame, WritesTheWholeBufferUnderTheStreamRules) {
  struct Case {
    const char* name;
    std::function<void(ScriptedStream&)> script;
    std::string expected;  // "ok" or the error text
  };
  // The frame is eight bytes, four of prefix and four of body. Caps of 1 and then 3 leave four
  // bytes for a later write, so the writer must go on from where it stopped. A write that takes 0
  // bytes has to end the loop with an error, since repeating it might never finish.
  const Case cases[] = {
      {"one write", [](auto&) {}, "ok"},
      {"short writes continue", [](auto& s) { s.cap_next_write(1).cap_next_write(3); }, "ok"},
      {"interrupted writes are repeated",
       [](auto& s) { s.fail_next_write(EINTR).cap_next_write(2).fail_next_write(EINTR); }, "ok"},
      {"a write that takes nothing", [](auto& s) { s.cap_next_write(2).cap_next_write(0); },
       "failed to write whole buffer"},
      {"a gone peer", [](auto& s) { s.fail_next_write(EPIPE); }, "Broken pipe (os error 32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedStream s;
    c.script(s);
    auto r = write_frame(s, "body");
    EXPECT_EQ(r ? std::string("ok") : r.error().message(), c.expected);
    // After a failure part of the frame may already have been written, so the bytes are compared
    // only on success.
    if (r) {
      EXPECT_EQ(s.written, framed("body"));
    }
  }
}

// A connected pair of stream sockets, closed at the end.
struct SocketPair {
  // -1 marks an end that is not open, which the destructor skips.
  int fd[2] = {-1, -1};
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
  ~SocketPair() {
    for (int f : fd) {
      if (f >= 0) ::close(f);
    }
  }
  void close_peer() {
    ::close(fd[1]);
    // Without this the destructor would close the same number again, and by then it could belong
    // to another descriptor.
    fd[1] = -1;
  }
};

TEST(Frame, SocketCarriesFramesBothWays) {
  // Declared before the streams and so destroyed after them: the descriptors stay open as long as
  // the streams exist.
  SocketPair p;
  SocketStream a(p.fd[0]);
  SocketStream b(p.fd[1]);
  // One thread can play both ends because a frame this small fits in the socket's buffer, so the
  // write returns before anyone reads.
  ASSERT_TRUE(write_client_message(a, Hello{1, "s", "AI"}));
  auto hello = read_client_message(b);
  ASSERT_TRUE(hello) << hello.error().message();
  EXPECT_EQ(std::get<Hello>(*hello), (Hello{1, "s", "AI"}));
  ASSERT_TRUE(write_server_message(b, Refused{"no"}));
  auto refused = read_server_message(a);
  ASSERT_TRUE(refused) << refused.error().message();
  EXPECT_EQ(std::get<Refused>(*refused).message, "no");
}

TEST(Frame, SocketPeerGoneIsAnErrorValueNotASignal) {
  SocketPair p;
  SocketStream a(p.fd[0]);
  p.close_peer();
  // Without MSG_NOSIGNAL this write would end the test process with SIGPIPE.
  auto w = write_client_message(a, Hello{1, "s", "AI"});
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error().message(), "Broken pipe (os error 32)");
  EXPECT_EQ(read_client_message(a).error().message(), "connection closed");
}

// Passes reads through and notes the errors the socket gave.
struct ErrorLog final : ByteStream {
  // Holds a reference only, so the wrapped stream must outlive the log.
  explicit ErrorLog(ByteStream& s) : inner(s) {}
  base::Result<std::size_t, int> read_some(std::span<char> out) override {
    auto r = inner.read_some(out);
    // The error is noted and still returned unchanged, so read_frame() behaves as it would on the
    // bare socket.
    if (!r) errors.push_back(r.error());
    return r;
  }
  base::Result<std::size_t, int> write_some(std::span<const char> in) override {
    return inner.write_some(in);
  }
  ByteStream& inner;
  std::vector<int> errors;
};

TEST(Frame, SocketResetByPeerIsTheEndOfTheStream) {
  SocketPair p;
  SocketStream a(p.fd[0]);
  // The peer closes with our bytes unread, so the kernel resets the connection.
  ASSERT_TRUE(write_frame(a, "unread"));
  p.close_peer();
  // An ordinary close and a reset both read as "connection closed". The log tells them apart and
  // proves that the kernel really gave ECONNRESET here.
  ErrorLog log(a);
  EXPECT_EQ(read_frame(log, 100).error().message(), "connection closed");
  EXPECT_EQ(log.errors, std::vector<int>{ECONNRESET});
}

}  // namespace
}  // namespace photo_app::ai
