// The fleet windows as their users meet them from the main window: the administrator adds a brand,
// a model and a fleet type that requires a driver and grants the type to carlos; carlos adds a
// vehicle of that type with its registration PDF and a driver, an observation and a photo, changes
// the plate, reads the change in the history and exports the history.
#include "app/Geral.h"
#include "fleet/Janelas.h"
#include "fleet/registros/CadMarca.h"
#include "fleet/registros/CadModelo.h"
#include "fleet/registros/CadTipoFrota.h"
#include "fleet/veiculos/CadObservacao.h"
#include "fleet/veiculos/CadVeiculo.h"
#include "fleet/veiculos/HistoricoVeiculo.h"
#include "fleet/veiculos/ListaFuncionarioAtivo.h"
#include "fleet/visibilidade/CadVisibilidadeUsuarioTipoFrota.h"
#include "framework/NumericEdits.h"
#include "Percurso.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

class TestPercursoFrota : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Frota::registraJanelas(); }
    void doCadastroAoHistorico();

private:
    static void clica(TfrmCad &w, QAction *a) { QTest::mouseClick(w.tlbCadastro->widgetForAction(a), Qt::LeftButton); }
    static QString semErros(const TestServices &svc)
    {
        for (const auto &m : svc.dialogs.messages)
            if (m.icon == TIconeMsg::Erro || m.text.startsWith(QLatin1String("ERRO")))
                return m.text;
        return QString();
    }
    static QString arquivo(TestServices &svc, const QString &nome, const QByteArray &bytes)
    {
        const QString p = QDir(svc.folder()).filePath(QStringLiteral("meus/") + nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    template <class T>
    static void texto(T &w, const char *coluna, const QString &t) { qobject_cast<QLineEdit *>(w.Campo(coluna))->setText(t); }
};

void TestPercursoFrota::doCadastroAoHistorico()
{
    TestCatalogue cat(true);
    TestServices svc;
    Percurso p(cat, svc);

    // ---- the administrator's registers and grant
    QVERIFY(p.entra(QStringLiteral("admin"), QStringLiteral("admin"), 1));
    svc.dialogs.clear();
    QVERIFY(p.menu(QStringLiteral("Marca"), QStringLiteral("Sub Cadastros")));
    auto *marca = p.janela<TfrmCadMarca>();
    QVERIFY(marca);
    clica(*marca, marca->tbtInclui);
    texto(*marca, "nmMarca", QStringLiteral("TRAMONTA"));
    clica(*marca, marca->tbtGrava);
    QCOMPARE(semErros(svc), QString());
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM frtMarca WHERE nmMarca = 'TRAMONTA'")).toInt(), 1);

    QVERIFY(p.menu(QStringLiteral("Modelo"), QStringLiteral("Sub Cadastros")));
    auto *modelo = p.janela<TfrmCadModelo>();
    QVERIFY(modelo);
    clica(*modelo, modelo->tbtInclui);
    texto(*modelo, "nmModelo", QStringLiteral("TR 200"));
    auto *marcas = qobject_cast<QComboBox *>(modelo->Campo("idMarca"));
    marcas->setCurrentIndex(marcas->findText(QStringLiteral("TRAMONTA")));
    clica(*modelo, modelo->tbtGrava);
    QCOMPARE(semErros(svc), QString());

    QVERIFY(p.menu(QStringLiteral("Tipo de Frota"), QStringLiteral("Sub Cadastros")));
    auto *tipo = p.janela<TfrmCadTipoFrota>();
    QVERIFY(tipo);
    clica(*tipo, tipo->tbtInclui);
    const QString numeroTipo = qobject_cast<QLineEdit *>(tipo->Campo("nnTipoFrota"))->text();
    QVERIFY(!numeroTipo.isEmpty());   // the next free number is proposed
    texto(*tipo, "nmTipoFrota", QStringLiteral("ENTREGAS"));
    qobject_cast<QCheckBox *>(tipo->Campo("flObrigatorioCondutor"))->setChecked(true);
    clica(*tipo, tipo->tbtGrava);
    QCOMPARE(semErros(svc), QString());
    Percurso::foto(&p.principal(), QStringLiteral("frota_tipo"));

    QVERIFY(p.menu(QStringLiteral("Visibilidade Usuário /Tipo Frota"), QStringLiteral("Cadastros")));
    auto *conceder = p.janela<TfrmCadVisibilidadeUsuarioTipoFrota>();
    QVERIFY(conceder);
    QTRY_VERIFY(conceder->LsvGrupo->topLevelItemCount() > 0);
    for (int i = 0; i < conceder->LsvGrupo->topLevelItemCount(); ++i)
        if (conceder->LsvGrupo->topLevelItem(i)->text(0).startsWith(QLatin1String("carlos")))
            conceder->LsvGrupo->setCurrentItem(conceder->LsvGrupo->topLevelItem(i));
    conceder->chkSomenteSelecionados->setChecked(false);
    conceder->MontaSubDetalhes(false);
    for (int i = 0; i < conceder->lsvDetalhe->topLevelItemCount(); ++i)
        if (conceder->lsvDetalhe->topLevelItem(i)->text(0) == QLatin1String("ENTREGAS"))
            conceder->lsvDetalhe->topLevelItem(i)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(conceder->btnGravar, Qt::LeftButton);
    QCOMPARE(semErros(svc), QString());
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM estUsuarioTipoFrota UT JOIN frtTipoFrota T ON T.idTipoFrota = UT.idTipoFrota"
                                       " JOIN segUsuario U ON U.idPessoa = UT.idUsuario WHERE U.nmLogin = 'carlos' AND T.nmTipoFrota = 'ENTREGAS'")).toInt(), 1);
    p.sai();

    // ---- carlos adds a vehicle of the new type
    QVERIFY(p.entra(QStringLiteral("carlos"), QStringLiteral("1234"), 2));
    svc.dialogs.clear();
    QVERIFY(p.menu(QStringLiteral("Veículo"), QStringLiteral("Cadastros")));
    auto *v = p.janela<TfrmCadVeiculo>();
    QVERIFY(v);
    clica(*v, v->tbtInclui);
    v->cmbTipoFrota->setCurrentIndex(v->cmbTipoFrota->findText(QStringLiteral("ENTREGAS")));
    v->cmbTipoFrotaChange();
    QCOMPARE(v->edtNumero->text(), numeroTipo + QStringLiteral("001"));
    v->edtPlaca->setText(QStringLiteral("TRM2C44"));
    v->edtRenavam->setText(QStringLiteral("9876543210"));
    v->edtChassi->setText(QStringLiteral("9BWZZZ377VT009999"));
    v->edtAnoFabricacao->setText(QStringLiteral("2024"));
    v->edtAnoModelo->setText(QStringLiteral("2025"));
    v->cmbCor->setCurrentText(QStringLiteral("BRANCA"));
    v->cmbTipoVeiculo->setCurrentIndex(1);
    v->cmbSubTipoFrota->setCurrentIndex(1);
    v->cmbMarca->setCurrentIndex(v->cmbMarca->findText(QStringLiteral("TRAMONTA")));
    QMetaObject::invokeMethod(v->cmbMarca, "activated", Q_ARG(int, v->cmbMarca->currentIndex()));
    v->cmbModelo->setCurrentIndex(v->cmbModelo->findText(QStringLiteral("TR 200")));
    v->cmbFilial->setCurrentIndex(TGeral::RetornaIndexComboBox(v->cmbFilial, 2));
    v->cmbCidade->setCurrentIndex(0);
    v->edtNotaFiscal->setText(QStringLiteral("NF 4471"));
    v->edtDataAquisicao->setText(QStringLiteral("02/12/2026"));
    v->edtVlCompra->SetValor(185000);
    v->EscolheDocumento(arquivo(svc, QStringLiteral("CRLV TRM2C44.pdf"), "%PDF-1.4 documento"));

    // the type requires a driver: refused until one is picked from the active employees
    clica(*v, v->tbtGrava);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("O Funcionário Condutor é Obrigatório pro Tipo de Frota Selecionado!"));
    QString condutor;
    AoAbrir<TfrmListaFuncionarioAtivo> lista([&](TfrmListaFuncionarioAtivo &w) {
        w.edtTexto->setText(QStringLiteral("A"));
        w.Localiza();
        w.Escolhe();
        condutor = w.nmFuncionario;
        if (w.isVisible())
            w.reject();
    });
    QTest::mouseClick(v->btnCondutor, Qt::LeftButton);
    QVERIFY(!condutor.isEmpty());
    QCOMPARE(v->edtCondutor->text(), condutor.trimmed().toUpper());
    svc.dialogs.clear();
    clica(*v, v->tbtGrava);
    QCOMPARE(semErros(svc), QString());
    const int id = cat.scalar(QStringLiteral("SELECT idVeiculo FROM frtVeiculo WHERE dsPlaca = 'TRM2C44'")).toInt();
    QVERIFY2(id > 0, qPrintable(svc.dialogs.texts().join(u'|')));
    QCOMPARE(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM frtArquivoVeiculo WHERE idVeiculo = %1 AND flDocumentoVeiculo = 1").arg(id)).toInt(), 1);
    Percurso::foto(&p.principal(), QStringLiteral("frota_veiculo"));

    // an observation and a photo
    AoAbrir<TfrmCadObservacao> observacao([](TfrmCadObservacao &w) {
        w.mmoObservacao->setPlainText(QStringLiteral("Entregue com tanque cheio e dois controles do portão."));
        w.btnSalvar->click();
    });
    QTest::mouseClick(v->btnIncluiObservacao, Qt::LeftButton);
    QCOMPARE(svc.dialogs.last().text, QStringLiteral("Observação Salva com Sucesso."));
    QCOMPARE(v->lsvObservacoes->topLevelItemCount(), 1);
    const int arquivosAntes = v->lsvArquivos->topLevelItemCount();
    svc.dialogs.answerFile(arquivo(svc, QStringLiteral("foto frente.png"), QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(64, 'x')));
    QTest::mouseClick(v->btnIncluiArquivo, Qt::LeftButton);
    QCOMPARE(v->lsvArquivos->topLevelItemCount(), arquivosAntes + 1);

    // a new plate, read back in the history, which goes to a spreadsheet
    svc.dialogs.clear();
    clica(*v, v->tbtAltera);
    v->edtPlaca->setText(QStringLiteral("TRM3D55"));
    clica(*v, v->tbtGrava);
    QCOMPARE(semErros(svc), QString());
    QString descricao;
    AoAbrir<TfrmHistoricoVeiculo> historico([&](TfrmHistoricoVeiculo &w) {
        const QTreeWidgetItem *ultimo = w.lsvHistorico->topLevelItem(w.lsvHistorico->topLevelItemCount() - 1);
        descricao = ultimo ? ultimo->text(3) : QString();
        Percurso::foto(&w, QStringLiteral("frota_historico"));
        QTest::mouseClick(w.btnExcel, Qt::LeftButton);
        w.reject();
    });
    v->tbtHistorico->trigger();
    QTRY_COMPARE(historico.vezes, 1);
    QVERIFY2(descricao.contains(QStringLiteral("Placa: De TRM-2C44 Para TRM-3D55 | ")), qPrintable(descricao));
    QVERIFY(!svc.dialogs.urls.isEmpty() || !svc.dialogs.processes.isEmpty());
    const QString planilha = svc.dialogs.urls.isEmpty() ? svc.dialogs.processes.last().arguments.value(0) : svc.dialogs.urls.last().toLocalFile();
    QVERIFY2(planilha.endsWith(QLatin1String(".xlsx")) && QFile::exists(planilha), qPrintable(planilha));
    p.sai();
}

VARNELO_TEST_MAIN(TestPercursoFrota)
#include "tst_percurso.moc"
