// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreDumps.h"

#include <QTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestCoreDumps : public QObject {
    Q_OBJECT

private slots:
    // A child that forbids them and then crashes leaves no core, whatever the limit was.
    void aCrashAfterForbiddingDumpsNoCore() {
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &unlimited);
            if (!CoreDumps::forbid())
                _exit(3);
            rlimit now{};
            if (getrlimit(RLIMIT_CORE, &now) != 0 || now.rlim_cur != 0 || now.rlim_max != 0)
                _exit(4);
            if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
                _exit(5);
            // The kernel's own handling, whatever a sanitizer installed.
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
            _exit(6);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(WEXITSTATUS(status))));
        QCOMPARE(WTERMSIG(status), SIGSEGV);
        QVERIFY(!WCOREDUMP(status));
    }
};

QTEST_GUILESS_MAIN(TestCoreDumps)
#include "tst_coredumps.moc"
