#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <map>

// Clears the proxy variables of the environment for one test and puts the
// outer values back afterwards.
class ProxyEnvironment
{
public:
    ProxyEnvironment()
    {
        for (const char *name : kNames) {
            if (qEnvironmentVariableIsSet(name))
                m_saved[name] = qgetenv(name);
            qunsetenv(name);
        }
    }
    ~ProxyEnvironment()
    {
        for (const char *name : kNames) {
            qunsetenv(name);
            if (m_saved.count(name))
                qputenv(name, m_saved[name]);
        }
    }

    static constexpr const char *kNames[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                             "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};

private:
    std::map<const char *, QByteArray> m_saved;
};
