#include "app/FormSimples.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

// Key preview of the root window under a plain QApplication (as most window tests run it).
class TfrmPreview : public TfrmSimples {
    Q_OBJECT
public:
    TfrmPreview()
    {
        edt = new QLineEdit(this);
        edt->setGeometry(5, 5, 100, 24);
        resize(200, 100);
    }
    QLineEdit *edt;
    QList<int> vistas;

protected:
    bool FormKeyDown(QKeyEvent *e) override
    {
        vistas << e->key();
        return e->key() == Qt::Key_Escape;
    }
};

class TstFormSimples : public QObject {
    Q_OBJECT
private slots:
    void keyPreviewOncePerKey()
    {
        TfrmPreview w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(w.edt, Qt::Key_A);
        QTest::keyClick(w.edt, Qt::Key_A);         // the same key twice: seen twice
        QTest::keyClick(w.edt, Qt::Key_F7);        // ignored by the edit, travels up: seen once
        QTest::keyClick(w.edt, Qt::Key_Escape);    // consumed by the window
        QTest::keyClick(&w, Qt::Key_F8);           // the window itself
        QCOMPARE(w.vistas, (QList<int>{Qt::Key_A, Qt::Key_A, Qt::Key_F7, Qt::Key_Escape, Qt::Key_F8}));
        QCOMPARE(w.edt->text(), QStringLiteral("aa"));
    }

    void nestedWindowsPreviewTheNearest()
    {
        TfrmPreview outer;
        auto *inner = new TfrmPreview;
        inner->setParent(&outer);   // a window embedded in another
        outer.show();
        QTest::keyClick(inner->edt, Qt::Key_B);
        QCOMPARE(inner->vistas, QList<int>{Qt::Key_B});
        QVERIFY(outer.vistas.isEmpty());
    }
};

QTEST_MAIN(TstFormSimples)
#include "tst_formsimples.moc"
