#include "cluster/receive.h"

#include <algorithm>
#include <array>

#include "app/context.h"
#include "app/text.h"
#include "cluster/routing.h"

namespace korvane {

namespace {

constexpr std::size_t kSpotLineMax = 120;
constexpr std::size_t kBulletinValueMax = 10;
constexpr char kBell = '\a';
constexpr std::string_view kLineEnds = "\r\n";

constexpr std::array<std::string_view, 4> kHeads = {"DX de", "To AL", "WWV d", "WCY d"};

// Whether unterminated text is, or may still grow into, a line that starts
// with one of the heads the receive path looks at.
bool mayBecomeHeadLine(std::string_view text)
{
    for (std::string_view head : kHeads)
        if (text.size() >= head.size() ? startsWith(text, head) : startsWith(head, text))
            return true;
    return false;
}

// The length of the line end at s[i] (CR LF is one), given s[i] is CR or LF.
std::size_t lineEndLength(std::string_view s, std::size_t i)
{
    return s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}

bool containsNoCase(std::string_view text, std::string_view upperNeedle)
{
    auto same = [](char a, char b) { return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b; };
    return std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(), same) != text.end();
}

// A show command typed by the user comes back through the local echo.
bool holdsShowCommand(std::string_view text)
{
    return containsNoCase(text, "SH/") || containsNoCase(text, "SHO/") || containsNoCase(text, "SHOW/");
}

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
void readWcyBulletin(Context& ctx, std::string_view bulletin)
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
        ctx.addMemoProto(std::string(u));
    }
    if (std::size_t p = pos(" AU=", u); p > 1) {
        u.remove_prefix(p - 1 + 4);
        au = std::string(cut(trimmedView(u), kBulletinValueMax));
    }
    ctx.addMemoProto(std::string(u));
    ctx.addMemoProto(k + "|" + a + "|" + sfi + "|" + au);

    // Labels hold UTF-8, as views do.
    ctx.label1 = wireToUtf8("wcy " + hour + "z:  k=" + k + "  a=" + a);
    ctx.label2 = wireToUtf8(lowerCased("sfi=" + sfi + "   au=" + au));
    ctx.panel1Visible = true;
}

}  // namespace

std::string removechars(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c == ',' || c == '+' || c == ':')
            c = ' ';
    return r;
}

ClusterSpot cutSpot(std::string_view line)
{
    ClusterSpot spot;
    line = cut(line, kSpotLineMax);
    spot.line = std::string(line);
    spot.freqText = std::string(trimmedView(copyRange(line, 17, 8)));
    spot.call = std::string(trimmedView(copyRange(line, 27, 11)));

    std::string_view comment = trimmedView(copyRange(line, 40, 30));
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

    // Only a failed conversion is caught here: it leaves the spot without a band.
    std::string_view freq = spot.freqText;
    if (std::size_t dot = freq.find('.'); dot != std::string_view::npos)
        spot.kHz = parseInt32(freq.substr(0, dot)).value_or(0);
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

void ClusterReceiver::TelnetReceive(std::string_view received)
{
    ctx_.addMemoProto(ctx_.testLine);
    if (received.empty() && ctx_.testLine.empty())
        return;

    if (!ctx_.testLine.empty()) {
        // The test line stands in for the read (which the TEST page leaves
        // empty). It is a whole read of its own: it neither completes nor
        // disturbs a line the cluster is still sending.
        std::string test = std::move(ctx_.testLine);
        ctx_.testLine.clear();
        handleOwnRead(std::move(test));
        return;
    }

    std::string_view text = received;
    if (!pending_.empty() || received.find(kBell) != std::string_view::npos) {
        work_.assign(pending_);
        for (char c : received)
            if (c != kBell)
                work_ += c;
        pending_.clear();
        text = work_;
    }
    handleText(text, stream_, true);
}

void ClusterReceiver::localEcho(std::string_view echoed)
{
    ctx_.addMemoProto(ctx_.testLine);
    if (!echoed.empty())
        handleOwnRead(std::string(echoed));
}

// Text that does not come from the cluster's byte stream (a test line, the
// local echo) is a whole read of its own: it neither completes nor disturbs a
// line the cluster is still sending.
void ClusterReceiver::handleOwnRead(std::string text)
{
    std::erase(text, kBell);
    StreamState own;
    handleText(text, own, false);
}

void ClusterReceiver::newStream()
{
    pending_.clear();
    stream_ = StreamState{};
}

// Cuts text into lines and groups them into chunks. With keepTail, text after
// the last line end that may become a spot line, announcement or bulletin is
// kept for the next read; other unterminated text (a prompt) is shown at once.
void ClusterReceiver::handleText(std::string_view text, StreamState& state, bool keepTail)
{
    // A CR that ended the previous read and a LF that opens this one are one
    // line end.
    if (state.endedWithCr && !text.empty()) {
        if (text.front() == '\n')
            text.remove_prefix(1);
        state.endedWithCr = false;
    }
    if (text.empty())
        return;

    const std::size_t lastEnd = text.find_last_of(kLineEnds);
    const bool hasLineEnd = lastEnd != std::string_view::npos;
    const std::size_t tailStart = hasLineEnd ? lastEnd + 1 : 0;
    const std::string_view tail = text.substr(tailStart);
    const bool keep = keepTail && !tail.empty() && tail.size() <= kMaxKept && mayBecomeHeadLine(tail);

    // The kept text is settled before any view is written, so a failure in a
    // handler further on leaves the next read in step.
    if (keep)
        pending_.assign(tail);
    state.endedWithCr = hasLineEnd && lastEnd + 1 == text.size() && text.back() == '\r';

    const std::size_t limit = keep ? tailStart : text.size();
    std::size_t chunkBegin = 0;
    std::size_t chunkEnd = 0;
    LineKind chunkKind = LineKind::Other;
    bool inChunk = false;
    auto flush = [&] {
        if (inChunk)
            handleChunk(text.substr(chunkBegin, chunkEnd - chunkBegin), chunkKind);
        inChunk = false;
    };

    std::size_t i = 0;
    while (i < limit) {
        std::size_t e = text.find_first_of(kLineEnds, i);
        if (e == std::string_view::npos || e >= limit)
            e = limit;  // unterminated text handled at once
        const LineKind kind = lineKindOf(text.substr(i, e - i));
        const bool ownChunk = kind == LineKind::Announcement || kind == LineKind::Wwv || kind == LineKind::Wcy;
        if (inChunk && (kind != chunkKind || ownChunk))
            flush();
        if (!inChunk) {
            inChunk = true;
            chunkBegin = i;
            chunkKind = kind;
        }
        chunkEnd = e;
        if (e == limit)
            break;
        i = e + lineEndLength(text, e);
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
    std::size_t i = 0;
    for (;;) {
        const std::string_view rest = chunk.substr(i);
        if (ctx_.views.protoShown()) {
            std::string trace = "REPEAT: ";
            trace += rest;
            ctx_.addMemoProto(std::move(trace));
        }
        const std::size_t e = rest.find_first_of(kLineEnds);
        ClusterSpot spot = cutSpot(rest.substr(0, e));
        ctx_.views.append(ViewId::MemoDX, spot.line);
        RouteGuards guards;
        routePattern(ctx_, spot, guards);
        routeBand(ctx_, spot);
        last = std::move(spot);
        if (e == std::string_view::npos)
            break;
        i += e + lineEndLength(rest, e);
    }
    spotSound(ctx_, last);
}

void ClusterReceiver::handleOtherChunk(std::string_view chunk, LineKind kind)
{
    // No spot line was cut: the DX view gets the empty last line first.
    ctx_.views.appendUncapped(ViewId::MemoDX, std::string());
    if (!ctx_.infoCapture && holdsShowCommand(chunk))
        ctx_.infoCapture = true;
    if (ctx_.infoCapture && !trimmedView(chunk).empty())
        ctx_.views.append(ViewId::MemoInfo, std::string(trimmedRightView(chunk)));

    std::string text = kind == LineKind::Other ? std::string(chunk) : withoutCr(chunk);
    switch (kind) {
    case LineKind::Announcement:
        ctx_.views.append(ViewId::MemoALL, text);
        break;
    case LineKind::Wwv:
        ctx_.views.append(ViewId::MemoWWV, text);
        break;
    case LineKind::Wcy:
        readWcyBulletin(ctx_, text);
        ctx_.views.append(ViewId::MemoWCY, text);
        break;
    default:
        break;
    }
    ctx_.views.append(ViewId::MemoDX, std::move(text));
}

}  // namespace korvane
