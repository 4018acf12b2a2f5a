#include "telnet/telnetstream.h"

#include <libtelnet.h>

namespace korvane {

namespace {

// What we agree to. Every option not listed is refused by libtelnet (WONT to
// a DO, DONT to a WILL). The server may echo (a password prompt) and suppress
// go-ahead; we never echo for the server.
const telnet_telopt_t kTelopts[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetStream::TelnetStream() { reset(); }

TelnetStream::~TelnetStream()
{
    if (telnet_)
        telnet_free(telnet_);
}

void TelnetStream::reset()
{
    if (telnet_)
        telnet_free(telnet_);
    telnet_ = telnet_init(kTelopts, &TelnetStream::onTelnetEvent, 0, this);
    text_.clear();
    replies_.clear();
    error_.clear();
    crSeen_ = false;
    serverEchoes_ = false;
    wire_ = Wire::Data;
}

void TelnetStream::receive(std::string_view bytes)
{
    if (!error_.empty() || !telnet_)
        return;
    const std::string commands = withoutSubnegotiations(bytes);
    telnet_recv(telnet_, commands.data(), commands.size());
}

void TelnetStream::send(std::string_view text)
{
    if (!error_.empty() || !telnet_)
        return;
    // telnet_send doubles IAC bytes; the escaped text comes back as SEND events.
    telnet_send(telnet_, text.data(), text.size());
}

std::string TelnetStream::takeText()
{
    std::string t = std::move(text_);
    text_.clear();
    return t;
}

std::string TelnetStream::takeReplies()
{
    std::string r = std::move(replies_);
    replies_.clear();
    return r;
}

std::string TelnetStream::withoutSubnegotiations(std::string_view bytes)
{
    // The same reading of IAC as libtelnet's: IAC IAC is a data byte, the
    // byte after WILL/WONT/DO/DONT is an option whatever its value, and a
    // sub-negotiation ends at IAC SE or at IAC followed by another command,
    // which then counts. An IAC at the end of a read waits for its command.
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (wire_) {
        case Wire::Data:
            if (b == TELNET_IAC)
                wire_ = Wire::Iac;
            else
                out += c;
            break;
        case Wire::SubIac:
            if (b == TELNET_SE) {
                wire_ = Wire::Data;
                break;
            }
            if (b == TELNET_IAC) {
                wire_ = Wire::Sub;
                break;
            }
            [[fallthrough]];  // another command cuts the sub-negotiation short
        case Wire::Iac:
            if (b == TELNET_SB) {
                wire_ = Wire::SubOption;
                break;
            }
            out += static_cast<char>(TELNET_IAC);
            out += c;
            wire_ =
                b == TELNET_WILL || b == TELNET_WONT || b == TELNET_DO || b == TELNET_DONT ? Wire::Option : Wire::Data;
            break;
        case Wire::Option:
            out += c;
            wire_ = Wire::Data;
            break;
        case Wire::SubOption:
            wire_ = Wire::Sub;
            break;
        case Wire::Sub:
            if (b == TELNET_IAC)
                wire_ = Wire::SubIac;
            break;
        }
    }
    return out;
}

void TelnetStream::onTelnetEvent(telnet_t*, telnet_event_t* event, void* self)
{
    static_cast<TelnetStream*>(self)->handleTelnetEvent(*event);
}

void TelnetStream::handleTelnetEvent(const telnet_event_t& ev)
{
    switch (ev.type) {
    case TELNET_EV_DATA:
        appendData(ev.data.buffer, ev.data.size);
        break;
    case TELNET_EV_SEND:
        replies_.append(ev.data.buffer, ev.data.size);
        break;
    case TELNET_EV_WILL:
        if (ev.neg.telopt == TELNET_TELOPT_ECHO)
            serverEchoes_ = true;
        break;
    case TELNET_EV_WONT:
        if (ev.neg.telopt == TELNET_TELOPT_ECHO)
            serverEchoes_ = false;
        break;
    case TELNET_EV_ERROR:
        if (error_.empty())
            error_ = std::string(kProtocolError) + (ev.error.msg ? ev.error.msg : "unreadable data");
        break;
    default:
        // Answers to negotiation go out as SEND events; other commands
        // (go-ahead, no-op) carry nothing for the views.
        break;
    }
}

void TelnetStream::appendData(const char* data, std::size_t size)
{
    // A NUL after CR is the telnet padding of a bare carriage return.
    text_.reserve(text_.size() + size);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (!(crSeen_ && c == '\0'))
            text_ += c;
        crSeen_ = c == '\r';
    }
}

}  // namespace korvane
