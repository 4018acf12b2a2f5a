#pragma once

// A scripted stand-in for the radio-control daemon: it answers the extended
// commands ("+\set_freq 14025000") as rigctld with its dummy radio does, in
// the same text, and a test script can answer any command otherwise (an
// error code, garbage, nothing at all). The core tests hand its answers to
// the radio directly; the socket tests serve it on 127.0.0.1.
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::test {

struct FakeDaemon {
    // As rigctld -o: every command but chk_vfo takes a VFO first.
    bool vfoMode = false;
    std::int64_t freq = 145'000'000;
    std::string mode = "FM";
    bool split = false;
    std::int64_t txFreq = 0;
    // A radio that moves its dial by this much on the first frequency set
    // after a change of mode (its CW pitch).
    std::int64_t pitchShift = 0;
    // A script's own answer to a command line; nullopt: the usual answer.
    // An empty answer is no answer at all.
    std::function<std::optional<std::string>(const std::string& line)> script;
    std::vector<std::string> lines;  // every command line received, without its line end

    std::string respond(const std::string& line)
    {
        lines.push_back(line);
        if (script)
            if (std::optional<std::string> own = script(line))
                return *own;
        std::istringstream in(line);
        std::string name;
        in >> name;
        if (name.rfind("+\\", 0) != 0)
            return {};  // only the extended form is spoken here
        name = name.substr(2);
        if (name == "chk_vfo")
            return std::string("ChkVFO: ") + (vfoMode ? "1" : "0") + "\n";
        std::vector<std::string> args;
        for (std::string a; in >> a;)
            args.push_back(a);
        std::string echo = name + ":";
        for (const std::string& a : args)
            echo += " " + a;
        echo += "\n";
        if (vfoMode) {
            if (args.empty() || args.front() != "currVFO")
                return echo + "RPRT -1\n";
            args.erase(args.begin());
        }
        auto number = [](const std::string& s) -> std::optional<std::int64_t> {
            try {
                std::size_t used = 0;
                const long long n = std::stoll(s, &used);
                if (used != s.size())
                    return std::nullopt;
                return n;
            } catch (...) {
                return std::nullopt;
            }
        };
        if (name == "set_freq" && args.size() == 1 && number(args[0])) {
            freq = *number(args[0]) + shiftDue;
            shiftDue = 0;
            return echo + "RPRT 0\n";
        }
        if (name == "get_freq" && args.empty())
            return echo + "Frequency: " + std::to_string(freq) + "\nRPRT 0\n";
        if (name == "set_mode" && args.size() == 2) {
            if (args[0] != mode)
                shiftDue = pitchShift;
            mode = args[0];
            return echo + "RPRT 0\n";
        }
        if (name == "get_mode" && args.empty())
            return echo + "Mode: " + mode + "\nPassband: 15000\nRPRT 0\n";
        if (name == "set_split_vfo" && args.size() == 2 && (args[0] == "0" || args[0] == "1")) {
            split = args[0] == "1";
            return echo + "RPRT 0\n";
        }
        if (name == "set_split_freq" && args.size() == 1 && number(args[0])) {
            txFreq = *number(args[0]);
            return echo + "RPRT 0\n";
        }
        return echo + "RPRT -1\n";
    }

private:
    std::int64_t shiftDue = 0;
};

}  // namespace korvane::test
