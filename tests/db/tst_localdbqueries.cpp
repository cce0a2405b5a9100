#include "LocalDBQueries.h"
#include "TestDatabase.h"

#include <QTest>

class TestLocalDBQueries : public QObject {
    Q_OBJECT
private slots:
    void placeholder() {}
};

QTEST_GUILESS_MAIN(TestLocalDBQueries)
#include "tst_localdbqueries.moc"
