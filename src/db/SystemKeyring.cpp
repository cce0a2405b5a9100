// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemKeyring.h"

#include <qt6keychain/keychain.h>

namespace SystemKeyring {

namespace {

// Turns each keyring request into a single QtKeychain job under one service name. The public
// functions only pick the job and its payload; the shared helper configures it, starts it and
// translates the job's error into the Answer handed to the caller's callback.
const QString service = QStringLiteral("kivora");

void run(QKeychain::Job* job, const QString& entry, Done done) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(entry);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* finished) {
        Answer answer;
        switch (finished->error()) {
        case QKeychain::NoError:
            answer.status = Status::Ok;
            // Write and delete jobs end here too; the cast gives null for them, so their data
            // stays empty.
            if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                answer.data = reading->binaryData();
            break;
        case QKeychain::EntryNotFound:
            answer.status = Status::Missing;
            break;
        default:
            answer.status = Status::Unavailable;
            answer.why = finished->errorString();
            break;
        }
        // The callback gets a reference to a local of this handler, so whatever it needs later it
        // must copy.
        if (done)
            done(answer);
        answer.data.fill('\0');
    });
    job->start();
}

} // namespace

void read(const QString& entry, Done done) {
    run(new QKeychain::ReadPasswordJob(service), entry, std::move(done));
}

void write(const QString& entry, const QByteArray& data, Done done) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setBinaryData(data);
    run(job, entry, std::move(done));
}

void remove(const QString& entry, Done done) {
    run(new QKeychain::DeletePasswordJob(service), entry, std::move(done));
}

} // namespace SystemKeyring
