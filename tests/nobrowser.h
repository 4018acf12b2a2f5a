#pragma once

// A desktop without a web browser, for the tests of the shell: while a
// NoBrowser lives, PATH holds only an empty folder (so no xdg-open is found)
// and the browser variables are unset.
#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

namespace korvane::test {

class NoBrowser {
public:
    NoBrowser()
    {
        for (auto& [name, value] : saved_) {
            if (qEnvironmentVariableIsSet(name))
                value = qgetenv(name);
            qunsetenv(name);
        }
        qputenv("PATH", empty_.path().toLocal8Bit());
    }
    ~NoBrowser()
    {
        for (const auto& [name, value] : saved_)
            if (value)
                qputenv(name, *value);
    }
    NoBrowser(const NoBrowser&) = delete;
    NoBrowser& operator=(const NoBrowser&) = delete;

private:
    QTemporaryDir empty_;
    std::array<std::pair<const char*, std::optional<QByteArray>>, 3> saved_{
        {{"PATH", {}}, {"BROWSER", {}}, {"DEFAULT_BROWSER", {}}}};
};

}  // namespace korvane::test
