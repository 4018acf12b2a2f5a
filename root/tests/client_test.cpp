#include "root/client.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "base/errors.h"
#include "support.h"

namespace korvane {
namespace {

// A sound player that fails the way the case says.
class FailingSoundPlayer : public SoundPlayer {
public:
    explicit FailingSoundPlayer(std::function<void()> fail) : fail_(std::move(fail)) {}
    void play(const std::string&, bool) override { fail_(); }

private:
    std::function<void()> fail_;
};

struct FailureCase {
    std::string name;
    std::function<void()> fail;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.name; }

class HandlerFailure : public testing::TestWithParam<FailureCase> {};

// Whatever fails inside a handler ends that handler and goes to the error
// report; what the handler did before stays, and the next event is handled.
TEST_P(HandlerFailure, EndsTheHandlerAndIsReported)
{
    const FailureCase& c = GetParam();
    test::Harness h;
    h.basicDir();
    FailingSoundPlayer sound(c.fail);
    Client client(
        Ports{h.replay.cluster, h.replay.rbn, sound, h.replay.http, h.replay.opener, h.replay.errors, h.files});

    client.onConnected(LinkId::Cluster);  // "Connected!", then the connected cue fails

    EXPECT_EQ(h.replay.errors.messages, std::vector<std::string>{c.message});
    ASSERT_FALSE(client.views().view(ViewId::MemoDX).lines().empty());
    EXPECT_EQ(client.views().view(ViewId::MemoDX).lines().back(), "Connected!");

    client.onError(LinkId::Cluster, "Connection refused");
    EXPECT_EQ(client.views().view(ViewId::MemoDX).lines().back(), "Connection refused");
}

INSTANTIATE_TEST_SUITE_P(
    Client, HandlerFailure,
    testing::Values(FailureCase{"RunError", [] { throw RunError(kFileNotFound); }, "File not found"},
                    FailureCase{"OutOfRange", [] { throw std::out_of_range("index 7 past the end"); },
                                "index 7 past the end"},
                    FailureCase{"OutOfMemory", [] { throw std::bad_alloc(); }, std::bad_alloc().what()}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace korvane
