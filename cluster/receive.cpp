#include "cluster/receive.h"

#include <array>

#include "base/text.h"
#include "cluster/routing.h"
#include "spots/spotline.h"

namespace korvane {

namespace {

constexpr std::size_t kBulletinValueMax = 10;

constexpr std::array<std::string_view, 4> kHeads = {kSpotHead, "To AL", "WWV d", "WCY d"};

std::string withoutCr(std::string_view s)
{
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        if (c != '\r')
            r += c;
    return r;
}

// The figures of a WCY bulletin go into the two labels of the server bar;
// the steps are traced into the log view.
}  // namespace

void ClusterReceiver::readWcyBulletin(std::string_view bulletin)
{
    std::string upper = upperCased(cut(bulletin, kSpotLineMax));
    std::string_view u = upper;
    if (std::size_t p = pos("<", u))
        u.remove_prefix(p);
    const std::size_t close = u.find('>');
    std::string hour(cut(u.substr(0, close == std::string_view::npos ? 0 : close), kBulletinValueMax));

    std::string k;
    std::string a;
    std::string sfi;
    std::string au;
    const std::pair<std::string_view, std::string*> keys[] = {{" K=", &k}, {" A=", &a}, {" SFI=", &sfi}};
    for (const auto& [key, value] : keys) {
        // Both tests stand alone: without the key the value is the first
        // word of whatever is left.
        if (std::size_t p = pos(key, u); p > 1)
            u.remove_prefix(p - 1 + key.size());
        if (std::size_t b = pos(" ", u); b > 1)
            *value = std::string(cut(u.substr(0, b - 1), kBulletinValueMax));
        views_.addMemoProto(std::string(u));
    }
    if (std::size_t p = pos(" AU=", u); p > 1) {
        u.remove_prefix(p - 1 + 4);
        au = std::string(cut(trimmedView(u), kBulletinValueMax));
    }
    views_.addMemoProto(std::string(u));
    views_.addMemoProto(k + "|" + a + "|" + sfi + "|" + au);

    // Labels hold UTF-8, as views do.
    wcy_.line1 = wireToUtf8("wcy " + hour + "z:  k=" + k + "  a=" + a);
    wcy_.line2 = wireToUtf8(lowerCased("sfi=" + sfi + "   au=" + au));
    wcy_.shown = true;
}

bool mayBecomeHeadLine(std::string_view text)
{
    for (std::string_view head : kHeads)
        if (text.size() >= head.size() ? startsWith(text, head) : startsWith(head, text))
            return true;
    return false;
}

ClusterSpot cutSpot(std::string_view line)
{
    ClusterSpot spot;
    line = cut(line, kSpotLineMax);
    spot.line = std::string(line);
    spot.freqText = std::string(trimmedView(copyRange(line, 17, 8)));
    spot.call = std::string(trimmedView(copyRange(line, 27, 11)));

    std::string_view comment = trimmedView(spotComment(line));
    spot.comment.reserve(comment.size() + 1);
    spot.comment += ' ';
    spot.comment += comment;
    // Upper-casing and removechars in one pass.
    for (char& c : spot.comment) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c == ',' || c == '+' || c == ':')
            c = ' ';
    }

    spot.kHz = kHzOf(spot.freqText);
    return spot;
}

LineKind lineKindOf(std::string_view line)
{
    std::string_view head = cut(line, 5);
    if (head == kHeads[0])
        return LineKind::Spot;
    if (head == kHeads[1])
        return LineKind::Announcement;
    if (head == kHeads[2])
        return LineKind::Wwv;
    if (head == kHeads[3])
        return LineKind::Wcy;
    return LineKind::Other;
}

void ClusterReceiver::receiveTestLine(std::string_view typed)
{
    std::string line(typed);
    line += '\r';
    testLine_ = std::string(cut(line, 100));
    receive({});
}

void ClusterReceiver::receive(std::string_view received)
{
    // The TEST page's line is logged before every read (and echo), as an
    // empty line when there is none. Deliberate: the log view marks each
    // read with it, and users reading their logs count on that line.
    views_.addMemoProto(testLine_);
    if (received.empty() && testLine_.empty())
        return;

    if (!testLine_.empty()) {
        // The test line stands in for the read (which the TEST page leaves
        // empty).
        const std::string test = std::move(testLine_);
        testLine_.clear();
        handleOwnRead(test);
        return;
    }
    const std::string_view text = lines_.take(received);
    if (lines_.runCut())
        views_.addMemoProto(std::string(LineAssembler::kRunCutTrace));
    handleLines(text);
}

void ClusterReceiver::localEcho(std::string_view echoed)
{
    views_.addMemoProto(testLine_);
    if (!echoed.empty())
        handleOwnRead(echoed);
}

// Text that does not come from the cluster's byte stream (a test line, the
// local echo) is a whole read of its own: it neither completes nor disturbs a
// line the cluster is still sending, and its unterminated end is handled at
// once.
void ClusterReceiver::handleOwnRead(std::string_view text) { handleLines(LineAssembler::withoutBells(text)); }

// Groups the lines of text into chunks: spot lines in a row form one chunk,
// as do other lines in a row; an announcement or bulletin is a chunk of its
// own. Text after the last line end is a line of its own.
void ClusterReceiver::handleLines(std::string_view text)
{
    std::size_t chunkBegin = 0;
    std::size_t chunkEnd = 0;
    LineKind chunkKind = LineKind::Other;
    bool inChunk = false;
    auto flush = [&] {
        if (inChunk)
            handleChunk(text.substr(chunkBegin, chunkEnd - chunkBegin), chunkKind);
        inChunk = false;
    };

    LineSplitter lines(text);
    while (const auto line = lines.next()) {
        const LineKind kind = lineKindOf(line->text);
        const bool ownChunk = kind == LineKind::Announcement || kind == LineKind::Wwv || kind == LineKind::Wcy;
        if (inChunk && (kind != chunkKind || ownChunk))
            flush();
        if (!inChunk) {
            inChunk = true;
            chunkBegin = line->at;
            chunkKind = kind;
        }
        chunkEnd = line->at + line->text.size();
    }
    flush();
}

void ClusterReceiver::handleChunk(std::string_view chunk, LineKind kind)
{
    if (kind == LineKind::Spot)
        handleSpotChunk(chunk);
    else
        handleOtherChunk(chunk, kind);
}

void ClusterReceiver::handleSpotChunk(std::string_view chunk)
{
    ClusterSpot last;
    LineSplitter lines(chunk);
    while (const auto line = lines.next()) {
        // The trace names the line about to be cut, not the rest of the
        // chunk: a long read would otherwise log the square of its length.
        views_.addMemoProtoJoined({"REPEAT: ", line->text});
        ClusterSpot spot = cutSpot(line->text);
        views_.appendJoined(ViewId::MemoDX, {spot.line});
        RouteGuards guards;
        router_.routePattern(spot, guards);
        router_.routeBand(spot);
        router_.handOn(spot);
        last = std::move(spot);
    }
    router_.spotSound(last);
}

void ClusterReceiver::handleOtherChunk(std::string_view chunk, LineKind kind)
{
    // No spot line was cut: the DX view gets the empty last line first.
    views_.appendUncapped(ViewId::MemoDX, std::string());
    captureInfo(views_, infoCapture_, chunk);

    std::string text = kind == LineKind::Other ? std::string(chunk) : withoutCr(chunk);
    switch (kind) {
    case LineKind::Announcement:
        views_.append(ViewId::MemoALL, text);
        break;
    case LineKind::Wwv:
        views_.append(ViewId::MemoWWV, text);
        break;
    case LineKind::Wcy:
        readWcyBulletin(text);
        views_.append(ViewId::MemoWCY, text);
        break;
    default:
        break;
    }
    views_.append(ViewId::MemoDX, std::move(text));
}

}  // namespace korvane
