// The main of every test executable: Qt offscreen with one QApplication, and
// for each test a home folder of its own and a clock set back to real time.
#include "Clock.h"
#include "TestHome.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PerTestEnvironment : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        Clock::reset();
        m_home = std::make_unique<TestHome>();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        m_home.reset();
        Clock::reset();
    }

private:
    std::unique_ptr<TestHome> m_home;
};

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PerTestEnvironment);
    return RUN_ALL_TESTS();
}
