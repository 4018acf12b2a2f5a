#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace korvane {

// The telnet protocol of one connection, without the socket: bytes as read
// go in, the text and our answers come out. libtelnet strips and answers the
// option negotiation with our option table; every sub-negotiation is taken
// out before libtelnet sees it (we agree to no option that has one, and
// libtelnet would otherwise start decompressing on COMPRESS2, which we
// refused, or spill a long one into the text), so nothing of one is kept.
//
// What comes out is bounded by what went in: the text of one receive() is
// never longer than its bytes, and the answers are never longer than all the
// bytes received (a command cut in two by a read is answered by the read
// that ends it). Nothing is kept across receives but the position in such a
// command.
//
//   TelnetStream telnet;
//   telnet.receive(bytes);
//   socket.write(telnet.takeReplies());
//   handle(telnet.takeText());
class TelnetStream {
public:
    // The error of a stream that can no longer be read or answered starts
    // with this.
    static constexpr std::string_view kProtocolError = "Telnet protocol error: ";

    TelnetStream();
    ~TelnetStream();
    TelnetStream(const TelnetStream&) = delete;
    TelnetStream& operator=(const TelnetStream&) = delete;

    // Bytes as read from the connection. The text and the answers collect
    // until they are taken.
    void receive(std::string_view bytes);
    // Text to send: IAC bytes doubled, collected with the answers.
    void send(std::string_view text);

    // The received text since the last call, telnet commands removed and the
    // NUL padding of a bare CR dropped.
    std::string takeText();
    // What to write to the connection since the last call: our answers to
    // the negotiation and the sent text.
    std::string takeReplies();

    // Whether the server echoes what we send (it said WILL ECHO).
    bool serverEchoes() const { return serverEchoes_; }
    // The error that ends the stream, empty while it can be read; once set,
    // nothing more is read.
    const std::string& error() const { return error_; }
    // Whether the stream stands between commands (no command or
    // sub-negotiation cut open by the end of the last read).
    bool betweenCommands() const { return wire_ == Wire::Data; }

    // A new connection: everything of the last one is forgotten.
    void reset();

private:
    // Where the byte stream stands for telling sub-negotiations apart.
    enum class Wire { Data, Iac, Option, SubOption, Sub, SubIac };

    static void onTelnetEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void handleTelnetEvent(const telnet_event_t& event);
    void appendData(const char* data, std::size_t size);
    // What of a read goes on to libtelnet: the bytes without sub-negotiations.
    std::string withoutSubnegotiations(std::string_view bytes);

    telnet_t* telnet_ = nullptr;
    std::string text_;
    std::string replies_;
    std::string error_;
    bool crSeen_ = false;  // last text byte was CR (a following NUL is padding)
    bool serverEchoes_ = false;
    Wire wire_ = Wire::Data;
};

}  // namespace korvane
