// The data module's connection at start-up: the demo catalogue is created only on a first start;
// once a connection is configured, a catalogue that went missing is an error, also when the login
// connects again through the same connection.
#include "app/DataModule.h"
#include "app/Geral.h"
#include "app/Settings.h"
#include "centraldb/EmbeddedCatalog.h"
#include "ScriptedDialogs.h"

#include <QtTest>

class TestDatabaseInicio : public QObject {
    Q_OBJECT

private slots:
    void primeiroInicioCriaODemo()
    {
        TestServices svc;
        TDM dm;
        QVERIFY2(dm.ADOConnection1->isOpen(), qPrintable(dm.ErroAoConectar));
        QVERIFY(EmbeddedCatalog::isDemo(dm.ADOConnection1->database()));
        QVERIFY(QFile::exists(QDir(svc.folder()).filePath(QStringLiteral("dbMoranzel.db"))));
    }

    void catalogoQueSumiuNaoERecriado_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("principal") << "dbMoranzel.db";
        QTest::newRow("dbFolha") << "dbFolha.db";
    }

    void catalogoQueSumiuNaoERecriado()
    {
        QFETCH(QString, arquivo);
        TestServices svc;
        const QDir pasta(svc.folder());
        {
            TDM primeiro;   // the first start, then the login records its connection
            QVERIFY(primeiro.ADOConnection1->isOpen());
            svc.local().Ini->gravaConexao({QStringLiteral("Principal"), QStringLiteral("embedded"), QStringLiteral("dbMoranzel")});
        }
        QVERIFY(QFile::remove(pasta.filePath(arquivo)));

        TDM dm;
        QVERIFY(!dm.ADOConnection1->isOpen());
        QCOMPARE(dm.ErroAoConectar, QStringLiteral("O banco de dados %1 não foi encontrado.").arg(QDir::toNativeSeparators(pasta.filePath(arquivo))));
        QVERIFY(!QFile::exists(pasta.filePath(arquivo)));

        svc.local().Servidor = QStringLiteral("embedded");
        svc.local().DataBase = QStringLiteral("dbMoranzel");
        QString erro;
        QVERIFY(!svc.local().ConectaBD(erro));
        QVERIFY2(erro.contains(QStringLiteral("não foi encontrado")), qPrintable(erro));
        QVERIFY(!QFile::exists(pasta.filePath(arquivo)));
    }

    // A workstation configured for another connection gets no demo catalogue in its data folder.
    void comConexaoConfiguradaNaoCriaODemo()
    {
        TestServices svc;
        svc.local().Ini->gravaConexao({QStringLiteral("Producao"), QStringLiteral("embedded:/outra/pasta"), QStringLiteral("dbMoranzel")});
        TDM dm;
        QVERIFY(!dm.ADOConnection1->isOpen());
        QVERIFY(!QFile::exists(QDir(svc.folder()).filePath(QStringLiteral("dbMoranzel.db"))));
    }
};

VARNELO_TEST_MAIN(TestDatabaseInicio)
#include "tst_database_inicio.moc"
