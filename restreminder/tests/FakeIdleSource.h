#pragma once

#include "IIdleSource.h"

#include <memory>

// An idle time the test sets; the form owns the source, the test keeps the value.
class FakeIdleSource : public IIdleSource
{
public:
    struct Value
    {
        std::optional<qint64> idleMs;
        int asked = 0;
    };

    explicit FakeIdleSource(std::shared_ptr<Value> value)
        : m_value(std::move(value))
    {
    }

    std::optional<qint64> idleMilliseconds() override
    {
        ++m_value->asked;
        return m_value->idleMs;
    }
    QString name() const override { return QStringLiteral("test"); }

private:
    std::shared_ptr<Value> m_value;
};
