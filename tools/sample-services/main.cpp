// kestrova-sample-services --port N --port-file F
// Serves the sample answers on 127.0.0.1 until it is interrupted or terminated. With
// --port 0 a free port is chosen; --port-file receives the port number once it listens.
#include <QFile>
#include <QSaveFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SampleServices.h"

int main(int argc, char** argv) {
    int port = 0;
    QString portFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            // An empty argument would read as 0, any free port, instead of being refused.
            if (end == argv[i] || *end != '\0' || value < 0 || value > 65535) {
                std::fprintf(stderr, "kestrova-sample-services: bad port %s\n", argv[i]);
                return 2;
            }
            port = int(value);
        } else if (arg == "--port-file" && i + 1 < argc) {
            portFile = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: kestrova-sample-services [--port N] [--port-file FILE]\n");
            return 2;
        }
    }

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    kestrova::SampleServices services;
    if (!services.start(port)) {
        std::fprintf(stderr, "kestrova-sample-services: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (!portFile.isEmpty()) {
        QSaveFile file(portFile);
        // flush() before commit(): commit() does not notice its own last flush failing.
        const QByteArray line = QByteArray::number(services.port()) + "\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.flush() ||
            !file.commit()) {
            std::fprintf(stderr, "kestrova-sample-services: cannot write the port file\n");
            return 1;
        }
    }
    std::printf("kestrova-sample-services: listening on %s\n", services.baseURL().toUtf8().constData());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    services.stop();
    return 0;
}
