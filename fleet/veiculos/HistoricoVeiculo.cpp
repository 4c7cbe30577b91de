/*
 * Builds the window that lists one vehicle's history. FormShow calls MontaHistorico, which reads
 * audit rows and history events for idVeiculo in one query, sorted by date. Each alteration row
 * gets its text from DescreveAlteracoes, which compares the JSON snapshots taken before and after
 * the change. Every other row shows its stored description. The Excel button passes through
 * btnExcelClick to GeraPlanilha, which copies the list as displayed into a workbook. idVeiculo
 * must be set before the window is shown, and the two header labels are filled outside this file;
 * their text is read back for the sheet title.
 */
#include "fleet/veiculos/HistoricoVeiculo.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "framework/Cad.h"
#include "reports/ExcelExport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmHistoricoVeiculo::TfrmHistoricoVeiculo(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Histórico do Veículo"));
    resize(900, 520);
    auto *v = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblPlaca = new QLabel(this);
    lblPlaca->setObjectName(QStringLiteral("lblPlaca"));
    QFont f = lblNumero->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblNumero->setFont(f);
    lblPlaca->setFont(f);
    btnExcel = new QPushButton(QStringLiteral("Excel"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    topo->addWidget(lblNumero);
    topo->addSpacing(30);
    topo->addWidget(lblPlaca);
    topo->addStretch(1);
    topo->addWidget(btnExcel);
    v->addLayout(topo);
    lsvHistorico = new QTreeWidget(this);
    lsvHistorico->setObjectName(QStringLiteral("lsvHistorico"));
    lsvHistorico->setRootIsDecorated(false);
    lsvHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvHistorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvHistorico->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Tipo"), QStringLiteral("Descrição")});
    lsvHistorico->header()->resizeSection(0, 120);
    lsvHistorico->header()->resizeSection(1, 180);
    lsvHistorico->header()->resizeSection(2, 120);
    v->addWidget(lsvHistorico, 1);
    connect(btnExcel, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcelClick(); }); });
}

void TfrmHistoricoVeiculo::FormShow()
{
    TfrmSimples::FormShow();
    // The list is built after the base show, so idVeiculo must already hold the vehicle.
    Protegido([this] { MontaHistorico(); });
}

// Escape closes the window and is reported as handled; any other key returns false and is left to
// the default handling.
bool TfrmHistoricoVeiculo::FormKeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    close();
    return true;
}

QString TfrmHistoricoVeiculo::DescreveAlteracoes(const QString &antes, const QString &depois)
{
    const QJsonDocument a = QJsonDocument::fromJson(antes.toUtf8());
    const QJsonDocument d = QJsonDocument::fromJson(depois.toUtf8());
    // Empty or malformed text is not a JSON object, so the row gets an empty description rather
    // than an error.
    if (!a.isObject() || !d.isObject())
        return {};
    const auto texto = [](const QJsonValue &v) -> QString {
        switch (v.type()) {
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Double: {
            const double x = v.toDouble();
            // Whole numbers lose their decimal part and others keep up to 15 significant digits,
            // e.g. 3.0 gives "3" and 2.5 gives "2.5", so equal values compare as equal text.
            return x == qint64(x) ? QString::number(qint64(x)) : QString::number(x, 'g', 15);
        }
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::Null:
            return QString();
        default:
            return QString::fromUtf8((v.isObject() ? QJsonDocument(v.toObject()) : QJsonDocument(v.toArray())).toJson(QJsonDocument::Compact));
        }
    };
    // in the before snapshot's own order (QJsonObject sorts its keys, so the text is read again)
    QStringList ordem;
    {
        const QJsonObject o = a.object();
        // Each key is placed where its quoted form first appears in the raw text. A key not found
        // as written gets -1 and sorts first, and equal positions fall back to key order.
        QList<std::pair<qsizetype, QString>> pos;
        for (auto it = o.begin(); it != o.end(); ++it)
            pos.append({antes.indexOf(QLatin1Char('"') + it.key() + QLatin1Char('"')), it.key()});
        std::sort(pos.begin(), pos.end());
        for (const auto &p : pos)
            ordem << p.second;
    }
    const QJsonObject ao = a.object(), dO = d.object();
    QString r;
    for (const QString &nome : ordem) {
        // The "id" test is case-sensitive, so a label such as "Identificação" is still compared.
        if (!dO.contains(nome) || nome.startsWith(QLatin1String("id")))
            continue;
        const QString de = texto(ao.value(nome)), para = texto(dO.value(nome));
        // For example, "Cor" going from "Branco" to "Prata" appends "Cor: De Branco Para Prata |
        // "; the trailing separator is kept.
        if (de != para)
            r += nome + QStringLiteral(": De ") + de + QStringLiteral(" Para ") + para + QStringLiteral(" | ");
    }
    return r;
}

void TfrmHistoricoVeiculo::MontaHistorico()
{
    // Cleared first so building the list again does not duplicate rows.
    lsvHistorico->clear();
    // audit rows keep the login they were written with: a user removed since still shows
    TQuery q(QStringLiteral(
        "SELECT B.idBak AS idChave, B.dtBak AS dtHistorico,"
        " CASE WHEN B.cdOperacao = 'I' THEN 'Inclusão' WHEN B.cdOperacao = 'D' THEN 'Exclusão' ELSE 'Alteração' END AS dsTipoHistorico,"
        " CASE WHEN B.cdOperacao = 'I' THEN 'Inclusão de Veiculo' WHEN B.cdOperacao = 'D' THEN 'Exclusão de Veiculo' ELSE null END AS dsDescricao,"
        " B.dsAntes, B.dsDepois, ISNULL(U.nmUsuario, B.nmLogin) AS nmUsuario, IIF(B.cdOperacao = 'U', 1, 0) AS VerificaJson"
        " FROM dbSeguranca..frtVeiculoBAK B (NoLock) LEFT JOIN vwUsuario U (NoLock) ON B.nmLogin = U.nmLogin"
        " WHERE B.idVeiculo = :idVeiculo"
        " UNION ALL"
        " SELECT B.idHistoricoVeiculo AS idChave, B.dtHistorico, T.dsTipoHistorico, ISNULL(B.dsHistorico, B.dsInativo) AS dsDescricao,"
        " null AS dsAntes, null AS dsDepois, P.nmPessoa AS nmUsuario, 0 AS VerificaJson"
        " FROM frtHistoricoVeiculo B (NoLock) INNER JOIN frtTipoHistorico T (NoLock) ON T.idTipoHistorico = B.idTipoHistorico"
        " LEFT JOIN tbgPessoa P (NoLock) ON B.idUsuario = P.idPessoa"
        " WHERE B.idVeiculo = :idVeiculo2"
        " ORDER BY dtHistorico"));
    // The same id is bound twice, once for each half of the UNION ALL.
    q.bind(QStringLiteral("idVeiculo"), idVeiculo);
    q.bind(QStringLiteral("idVeiculo2"), idVeiculo);
    for (q.open(); !q.eof(); q.next()) {
        // VerificaJson is 1 only for 'U' audit rows. Inclusions, deletions and history events show
        // dsDescricao, which for events is dsHistorico or else dsInativo.
        const QString descricao = q.field(QStringLiteral("VerificaJson")).asInteger() != 0
                                      ? DescreveAlteracoes(q.field(QStringLiteral("dsAntes")).asString(), q.field(QStringLiteral("dsDepois")).asString())
                                      : q.field(QStringLiteral("dsDescricao")).asString().trimmed();
        auto *item = new QTreeWidgetItem(lsvHistorico, {q.field(QStringLiteral("dtHistorico")).asDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                                        q.field(QStringLiteral("nmUsuario")).asString().trimmed(),
                                                        q.field(QStringLiteral("dsTipoHistorico")).asString().trimmed(), descricao});
        // idChave comes from either the audit table or the history table, so it is not unique
        // across the whole list.
        item->setData(0, Qt::UserRole, q.field(QStringLiteral("idChave")).asInteger());
        item->setToolTip(3, descricao);
    }
}

QString TfrmHistoricoVeiculo::GeraPlanilha(const QString &caminho)
{
    // An empty list writes no file and returns an empty path.
    if (lsvHistorico->topLevelItemCount() == 0)
        return {};
    TPastaExcel pasta;
    TPlanilhaExcel &p = pasta.addSheet(QStringLiteral("Historico"));
    p.setPaperSize(9);
    p.setFontName(QStringLiteral("Tahoma"));
    p.setAlignLeft(true);
    // Row 1 holds the title, row 4 the headers, and item i goes to row 5 + i; for example, the
    // first item lands in row 5.
    p.setValue(1, 1, lblNumero->text() + QStringLiteral("  -  ") + lblPlaca->text());
    p.setBold(1, 1, true);
    p.setFontSize(1, 1, 14);
    const QStringList titulos{QStringLiteral("Data/Hora"), QStringLiteral("Usuário"), QStringLiteral("Tipo"), QStringLiteral("Descrição")};
    for (int c = 0; c < titulos.size(); ++c)
        p.setValue(4, c + 1, titulos.at(c));
    for (int i = 0; i < lsvHistorico->topLevelItemCount(); ++i)
        for (int c = 0; c < 4; ++c)
            p.setValue(5 + i, c + 1, lsvHistorico->topLevelItem(i)->text(c));
    p.autoFit();
    pasta.saveAs(caminho);
    return caminho;
}

void TfrmHistoricoVeiculo::btnExcelClick()
{
    // Checked before the loading message so that an empty list only shows a notice.
    if (lsvHistorico->topLevelItemCount() == 0) {
        Geral().MSG_OK(QStringLiteral("Não Há Registros para Exportar"));
        return;
    }
    Geral().MSG_Carregando(QStringLiteral("Gerando Excel!\rAguarde..."));
    QString caminho;
    try {
        caminho = GeraPlanilha(newSpreadsheetPath(QStringLiteral("Historico")));
    } catch (...) {
        Geral().CarregandoFechar();
        throw;
    }
    Geral().CarregandoFechar();
    openSpreadsheet(caminho);
}
