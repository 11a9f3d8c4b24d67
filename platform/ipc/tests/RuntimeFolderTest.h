#pragma once

#include "TestHome.h"

#include <gtest/gtest.h>

// The programs of a test meet in the test's own folder, never in the session's.
class RuntimeFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", currentTestHome().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previous); }

private:
    QByteArray m_previous;
};
