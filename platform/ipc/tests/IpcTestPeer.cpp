// ipc_test_peer hold <name>: takes the named mutex, says "held" and keeps it
//     until its standard input closes or it is killed.
// ipc_test_peer wait <class> <seconds>: waits until a program listens for the
//     window class; exit code 0 when one does in time.
// ipc_test_peer post <class> <message>: posts the message to the window class.
#include "IpcClient.h"
#include "NamedMutex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "hold") == 0) {
        NamedMutex mutex(name);
        if (!mutex.tryCreate())
            return 1;
        std::puts("held");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "wait") == 0) {
        const QDeadlineTimer deadline(std::atoi(argv[3]) * 1000);
        while (!IpcClient::isListening(name)) {
            if (deadline.hasExpired())
                return 1;
            QThread::msleep(100);
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "post") == 0)
        return IpcClient::post(name, {std::atoi(argv[3]), 0, 0}) ? 0 : 1;
    return 2;
}
