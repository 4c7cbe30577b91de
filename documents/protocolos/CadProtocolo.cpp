/*
 * Drives a protocol form where the user sees only the protocols they requested, can add new ones
 * but not change or delete them, and can follow each protocol's history and equipment. The
 * master-detail base class calls the overrides here for the list query, the search filter, field
 * filling, validation and the insert parameters, and ChaveID carries the current protocol id
 * between them. Attachments are kept in the storage back end under "protocolo/" keys. Each one is
 * paired with a ProArquivoProtocolo row, and a row is committed only after its upload succeeds.
 * Attachment buttons are enabled only for a saved protocol that is not being edited.
 */
#include "documents/protocolos/CadProtocolo.h"
#include "app/Geral.h"
#include "documents/FileUtils.h"
#include "documents/StorageError.h"
#include "documents/Janelas.h"
#include "framework/Layout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Every attachment object key is this prefix followed by the stored file name.
constexpr const char *kPrefixo = "protocolo/";
// Item data roles on column 0 of the attachment list: the row's database id and the full stored
// file name.
enum Papel { IdAnexo = Qt::UserRole, NomeArmazenado };

QString chaveDoObjeto(const QString &armazenado) { return QLatin1String(kPrefixo) + armazenado; }
}

TfrmCadProtocolo::TfrmCadProtocolo(QWidget *owner) : TfrmCad_SPMestreDetalhe(owner)
{
    setObjectName(QStringLiteral("frmCadProtocolo"));
    setWindowTitle(QStringLiteral("Cadastro de Protocolo"));
    resize(820, 600);

    cmbLocalizaPor->addItem(QStringLiteral("Número"), QStringLiteral("P.nnProtocolo"));
    cmbLocalizaPor->addItem(QStringLiteral("Título"), QStringLiteral("P.dsTitulo"));
    cmbLocalizaPor->addItem(QStringLiteral("Status"), QStringLiteral("SS.nmStatusSolicitacao"));
    cmbLocalizaPor->addItem(QStringLiteral("Data"), QStringLiteral("P.dtProtocolo"));
    // Choosing the date field puts a dd/mm/yyyy mask on the search box; any other field removes
    // it. The old text is cleared either way, so it never carries over to a field of a different
    // kind.
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] {
        const bool data = cmbLocalizaPor->currentData().toString() == QLatin1String("P.dtProtocolo");
        EdtTextoLocaliza->setInputMask(data ? QStringLiteral("!99/99/9999;_") : QString());
        EdtTextoLocaliza->clear();
    });

    SPI.setProcedureName(QStringLiteral("SPIproProtocolo2"));
    SPD.setProcedureName(QStringLiteral("SPDproProtocolo"));

    pgcDados->setTabText(0, QStringLiteral("Protocolo"));
    auto *f = new QFormLayout(tbsPrincipal);
    const auto leitura = [&f](const QString &rotulo, const char *nome) {
        QLineEdit *e = Layout::Edit(f, rotulo, nome);
        e->setReadOnly(true);
        e->setProperty("somenteLeitura", true);
        return e;
    };
    edtNumero = leitura(QStringLiteral("Número"), "edtNumero");
    edtData = leitura(QStringLiteral("Data"), "edtData");
    edtHora = leitura(QStringLiteral("Hora"), "edtHora");
    edtFilial = leitura(QStringLiteral("Filial"), "edtFilial");
    edtSolicitante = leitura(QStringLiteral("Solicitante"), "edtSolicitante");
    cmbDestino = new QComboBox(tbsPrincipal);
    cmbDestino->setObjectName(QStringLiteral("cmbDestino"));
    f->addRow(QStringLiteral("Destino"), cmbDestino);
    cmbAssunto = new QComboBox(tbsPrincipal);
    cmbAssunto->setObjectName(QStringLiteral("cmbAssunto"));
    f->addRow(QStringLiteral("Assunto"), cmbAssunto);
    edtTitulo = Layout::Edit(f, QStringLiteral("Título"), "edtTitulo", 50);
    edtEmail = Layout::Edit(f, QStringLiteral("E-mail"), "edtEmail", 50);
    edtTelefone = Layout::Edit(f, QStringLiteral("Telefone"), "edtTelefone", 30);
    mmoTexto = new QTextEdit(tbsPrincipal);
    mmoTexto->setObjectName(QStringLiteral("mmoTexto"));
    mmoTexto->setAcceptRichText(true);
    f->addRow(QStringLiteral("Texto"), mmoTexto);
    edtStatus = leitura(QStringLiteral("Status da Solicitação"), "edtStatus");
    // The subject list is reloaded only when the user picks a destination (activated), not when
    // code sets the index.
    connect(cmbDestino, &QComboBox::activated, this, [this] { Protegido([this] { cmbDestinoChange(); }); });

    // attachments
    tbsAnexos = new QWidget;
    auto *va = new QVBoxLayout(tbsAnexos);
    clbAnexos = new QTreeWidget(tbsAnexos);
    clbAnexos->setObjectName(QStringLiteral("clbAnexos"));
    clbAnexos->setHeaderLabels({QStringLiteral("Nome do arquivo"), QStringLiteral("Tamanho")});
    clbAnexos->setRootIsDecorated(false);
    clbAnexos->header()->resizeSection(0, 420);
    va->addWidget(clbAnexos);
    auto *ba = new QHBoxLayout;
    chkMarcarTodos = Layout::Check(tbsAnexos, "chkMarcarTodos", QStringLiteral("Marcar todos"));
    btnAnexar = Layout::Botao(tbsAnexos, "btnAnexar", QStringLiteral("Anexar"));
    btnDownload = Layout::Botao(tbsAnexos, "btnDownload", QStringLiteral("Download"));
    btnExcluirAnexo = Layout::Botao(tbsAnexos, "btnExcluirAnexo", QStringLiteral("Excluir"));
    ba->addWidget(chkMarcarTodos);
    ba->addStretch();
    ba->addWidget(btnAnexar);
    ba->addWidget(btnDownload);
    ba->addWidget(btnExcluirAnexo);
    va->addLayout(ba);
    pgcDados->addTab(tbsAnexos, QStringLiteral("Anexos"));
    // The "check all" box sets every row to its own state. A row ticked later by hand does not
    // change the box.
    connect(chkMarcarTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int i = 0; i < clbAnexos->topLevelItemCount(); ++i)
            clbAnexos->topLevelItem(i)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    });
    // Each handler runs inside Protegido.
    connect(btnAnexar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnexarClick(); }); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { Protegido([this] { btnDownloadClick(); }); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAnexoClick(); }); });
    connect(clbAnexos, &QTreeWidget::itemDoubleClicked, this, [this] { Protegido([this] { btnDownloadClick(); }); });

    // history and equipment
    tbsHistorico = new QWidget;
    qryHistorico = new TQueryModel(this);
    dbgHistorico = Layout::Grade(tbsHistorico, "dbgHistorico", qryHistorico);
    (new QVBoxLayout(tbsHistorico))->addWidget(dbgHistorico);
    pgcDados->addTab(tbsHistorico, QStringLiteral("Histórico da solicitação"));
    tbsEquipamentos = new QWidget;
    qryEquipamentos = new TQueryModel(this);
    dbgEquipamentos = Layout::Grade(tbsEquipamentos, "dbgEquipamentos", qryEquipamentos);
    (new QVBoxLayout(tbsEquipamentos))->addWidget(dbgEquipamentos);
    pgcDados->addTab(tbsEquipamentos, QStringLiteral("Equipamentos da solicitação"));
    // Runs at construction, while ChaveID has no saved protocol yet.
    HabilitaAnexos();
}

void TfrmCadProtocolo::FormShow()
{
    // Read before the base FormShow runs, so the details are shown on the first display only.
    const bool primeira = !jaExibida();
    TfrmCad_SPMestreDetalhe::FormShow();
    // opened for one protocol: its data at once
    if (primeira && ProtocoloConsulta > 0 && !QRY->isEmpty())
        MostraDados();
}

void TfrmCadProtocolo::MontaQry(bool PreencherCampos)
{
    TFiltros f;
    // Every list is limited to protocols whose requester is the logged-in user.
    f.Sempre(QStringLiteral("P.idSolicitante = :idSolicitante"), {{QStringLiteral(":idSolicitante"), Geral().idUsuario}});
    // When a protocol id was given to open, the list is narrowed to that one protocol.
    if (ProtocoloConsulta > 0)
        f.Sempre(QStringLiteral("P.idProtocolo = :idProtocoloConsulta"), {{QStringLiteral(":idProtocoloConsulta"), ProtocoloConsulta}});
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("P.idProtocolo, P.nnProtocolo, P.dtProtocolo, P.dsTitulo, SS.nmStatusSolicitacao, SP.nmStatusProducao,"
                                  " P.dsEmail, P.dsTelefone, P.dsSolicitacao, P.idAssunto, A.idDestino, F.nmFilial, PE.nmPessoa AS nmSolicitante"),
                   QStringLiteral("proProtocolo P (NoLock)"
                                  " JOIN proStatusSolicitacao SS (NoLock) ON SS.idStatusSolicitacao = P.idStatusSolicitacao"
                                  " JOIN proStatusProducao SP (NoLock) ON SP.idStatusProducao = P.idStatusProducao"
                                  " LEFT JOIN proAssuntoDestino A (NoLock) ON A.idAssunto = P.idAssunto"
                                  " LEFT JOIN proDestino D (NoLock) ON D.idDestino = A.idDestino"
                                  " JOIN segUsuario U (NoLock) ON U.idPessoa = P.idSolicitante"
                                  " JOIN vwPessoa PE ON PE.idPessoa = U.idPessoa"
                                  " LEFT JOIN tbgFilial F (NoLock) ON F.idFilial = P.idFilial"),
                   QStringLiteral("P.idProtocolo"), QStringLiteral("P.dtProtocolo DESC, P.idProtocolo DESC"), f, 30);
}

TFiltro TfrmCadProtocolo::FiltroLocaliza() const
{
    const QString campo = CampoLocaliza();
    const QString texto = EdtTextoLocaliza->text().trimmed();
    // btnLocalizaClick has already rejected non-numeric text here, so toLongLong does not meet
    // invalid input from that path.
    if (campo == QLatin1String("P.nnProtocolo"))
        return LocalizaIgual(campo, texto.toLongLong());
    if (campo == QLatin1String("P.dtProtocolo")) {
        const QDate dia = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
        // The range from day d inclusive to day d+1 exclusive matches every time of day on d,
        // which an equality test on the datetime column would not.
        return {QStringLiteral("P.dtProtocolo >= :DiaInicio and P.dtProtocolo < :DiaFim"),
                {{QStringLiteral(":DiaInicio"), dia.toString(Qt::ISODate)}, {QStringLiteral(":DiaFim"), dia.addDays(1).toString(Qt::ISODate)}}};
    }
    return LocalizaContem(campo, texto);
}

void TfrmCadProtocolo::btnLocalizaClick()
{
    // a number or a day that cannot be one is said here, before it reaches the database
    const QString campo = CampoLocaliza();
    const QString texto = EdtTextoLocaliza->text().trimmed();
    // With an empty search box both checks are skipped and the base search runs as usual.
    if (!TextoLocalizaVazio()) {
        bool numero = false;
        // The parse result is only consulted for the number field.
        texto.toLongLong(&numero);
        if (campo == QLatin1String("P.nnProtocolo") && !numero) {
            Recusa(EdtTextoLocaliza, QStringLiteral("Informe somente números para localizar pelo Número."));
            return;
        }
        if (campo == QLatin1String("P.dtProtocolo") && !QDate::fromString(texto, QStringLiteral("dd/MM/yyyy")).isValid()) {
            Recusa(EdtTextoLocaliza, QStringLiteral("Informe uma data válida (dd/mm/aaaa)."));
            return;
        }
    }
    TfrmCad_SPMestreDetalhe::btnLocalizaClick();
}

void TfrmCadProtocolo::RetornaDados()
{
    TQuery q(QStringLiteral("select idDestino, nmDestino from proDestino (NoLock) where idDestino <> :idOculto order by nmDestino"));
    // Rows with this destination id are left out of the destination list.
    q.bind(QStringLiteral("idOculto"), 3);
    TGeral::MontaCbb(QStringLiteral("-- Selecione um destino --"), QStringLiteral("idDestino"), QStringLiteral("nmDestino"), cmbDestino, q, true);
    // Fills the subject list for whatever destination is now selected, so it never shows subjects
    // of an older destination.
    cmbDestinoChange();
}

void TfrmCadProtocolo::cmbDestinoChange()
{
    TQuery q(QStringLiteral("select idAssunto, dsAssunto from proAssuntoDestino (NoLock) where idDestino = :idDestino order by dsAssunto"));
    q.bind(QStringLiteral("idDestino"), TGeral::CbbChave(cmbDestino));
    TGeral::MontaCbb(QStringLiteral("-- Selecione um Assunto --"), QStringLiteral("idAssunto"), QStringLiteral("dsAssunto"), cmbAssunto, q, true);
}

void TfrmCadProtocolo::SetVisible()
{
    AdicionaColuna(QStringLiteral("nnProtocolo"), QStringLiteral("Número"), 50, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dtProtocolo"), QStringLiteral("Data"), 120, dbg, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("dsTitulo"), QStringLiteral("Título"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmStatusSolicitacao"), QStringLiteral("Status Solic."), 100, dbg, TSemFormato);
}

void TfrmCadProtocolo::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // Only goes on if the base class really entered insert mode.
    if (Op() != TOperacao::i)
        return;
    TGeral &g = Geral();
    // The date and time shown come from the database server's clock, not the workstation's.
    const QDateTime agora = g.DataServidor();
    edtNumero->clear();
    edtData->setText(agora.toString(QStringLiteral("dd/MM/yyyy")));
    edtHora->setText(agora.toString(QStringLiteral("hh:mm")));
    // An unknown branch gives an empty QString as the fallback.
    edtFilial->setText(g.Volte(QStringLiteral("select nmFilial from tbgFilial (NoLock) where idFilial = :idFilial"), QStringLiteral("nmFilial"),
                               SqlParams{{QStringLiteral(":idFilial"), g.idFilialUsuario}}, QString()).toString());
    edtSolicitante->setText(g.Nome);
    edtStatus->setText(g.Volte(QStringLiteral("select nmStatusSolicitacao from proStatusSolicitacao (NoLock) where idStatusSolicitacao = :id"),
                               QStringLiteral("nmStatusSolicitacao"), SqlParams{{QStringLiteral(":id"), 1}}, QString()).toString());
    TQuery p(QStringLiteral("select dsEmail, ISNULL(cdFoneSMS, cdTelefones) AS cdTelefone from tbgPessoa (NoLock) where idPessoa = :idPessoa"));
    p.bind(QStringLiteral("idPessoa"), g.idUsuario);
    p.open();
    if (!p.eof()) {
        // The values are cut to 50 and 30 characters, the lengths given to the e-mail and
        // telephone edits.
        edtEmail->setText(p.field(QStringLiteral("dsEmail")).asString().trimmed().left(50));
        edtTelefone->setText(p.field(QStringLiteral("cdTelefone")).asString().trimmed().left(30));
    }
    p.close();
}

void TfrmCadProtocolo::tbtAlteraClick() { Geral().MSG_OK(QStringLiteral("Não é permitido alterar nesta tela, apenas incluir.")); }

void TfrmCadProtocolo::tbtExcluiClick() { Geral().MSG_OK(QStringLiteral("Não é permitido excluir nesta tela, apenas incluir.")); }

bool TfrmCadProtocolo::Valida()
{
    if (!Obrigatorio(cmbDestino, QStringLiteral("Escolha o Destino!")) || !Obrigatorio(cmbAssunto, QStringLiteral("Escolha o Assunto!"))
        || !Obrigatorio(edtTelefone, QStringLiteral("Informe o Telefone!")) || !Obrigatorio(edtTitulo, QStringLiteral("Informe o Título!")))
        return false;
    if (mmoTexto->toPlainText().trimmed().isEmpty())
        return Recusa(mmoTexto, QStringLiteral("Informe a Descrição do Protocolo!"));
    return true;
}

void TfrmCadProtocolo::SetInsert()
{
    TGeral &g = Geral();
    // The number is sent as null, so this form never picks the protocol number itself.
    SPI.setParam(QStringLiteral("@nnProtocolo"), VarNull());
    SPI.setParam(QStringLiteral("@dtProtocolo"), g.DataServidor());
    SPI.setParam(QStringLiteral("@dsTitulo"), edtTitulo->text().trimmed());
    SPI.setParam(QStringLiteral("@dsEMail"), edtEmail->text().trimmed());
    SPI.setParam(QStringLiteral("@dsTelefone"), edtTelefone->text().trimmed());
    SPI.setParam(QStringLiteral("@dsSolicitacao"), mmoTexto->toPlainText());
    SPI.setParam(QStringLiteral("@idSolicitante"), g.idUsuario);
    SPI.setParam(QStringLiteral("@idFilial"), g.idFilialUsuario);
    // A new protocol always starts with status 1 for both the request and production status
    // fields.
    SPI.setParam(QStringLiteral("@idStatusSolicitacao"), 1);
    SPI.setParam(QStringLiteral("@idStatusProducao"), 1);
    SPI.setParam(QStringLiteral("@dtPrevisao"), VarNull());
    SPI.setParam(QStringLiteral("@dtConclusao"), VarNull());
    SPI.setParam(QStringLiteral("@nmResponsavel"), VarNull());
    // The subject key alone is stored; the destination is reached again through the subject's join
    // in MontaQry.
    SPI.setParam(QStringLiteral("@idAssunto"), TGeral::CbbChave(cmbAssunto));
    SPI.setParam(QStringLiteral("@flRejeicaoLida"), false);
}

// Reads the new protocol's id back from the insert procedure's @idProtocolo parameter.
void TfrmCadProtocolo::SetKey() { ChaveID = SPI.param(QStringLiteral("@idProtocolo")).toInt(); }

void TfrmCadProtocolo::SetFields()
{
    // An empty result resets ChaveID to 0, which clears the attachment list and closes both detail
    // grids; HabilitaAnexos then turns the attachment buttons off.
    if (QRY->isEmpty()) {
        ChaveID = 0;
        clbAnexos->clear();
        qryHistorico->close();
        qryEquipamentos->close();
        HabilitaAnexos();
        return;
    }
    ChaveID = int(QRY->field(QStringLiteral("idProtocolo")).asInteger());
    const QDateTime dt = QRY->field(QStringLiteral("dtProtocolo")).asDateTime();
    edtNumero->setText(QRY->field(QStringLiteral("nnProtocolo")).asString());
    edtData->setText(dt.toString(QStringLiteral("dd/MM/yyyy")));
    edtHora->setText(dt.toString(QStringLiteral("hh:mm:ss")));
    edtFilial->setText(QRY->field(QStringLiteral("nmFilial")).asString().trimmed());
    edtSolicitante->setText(QRY->field(QStringLiteral("nmSolicitante")).asString().trimmed());
    edtTitulo->setText(QRY->field(QStringLiteral("dsTitulo")).asString());
    edtEmail->setText(QRY->field(QStringLiteral("dsEmail")).asString());
    edtTelefone->setText(QRY->field(QStringLiteral("dsTelefone")).asString());
    mmoTexto->setPlainText(QRY->field(QStringLiteral("dsSolicitacao")).asString());
    edtStatus->setText(QRY->field(QStringLiteral("nmStatusSolicitacao")).asString().trimmed());
    // When the id is not in the combo, the negative index becomes 0, the placeholder entry.
    cmbDestino->setCurrentIndex(std::max(0, TGeral::RetornaIndexComboBox(cmbDestino, int(QRY->field(QStringLiteral("idDestino")).asInteger()))));
    // The subject list depends on the destination, so it is rebuilt between setting the
    // destination and setting the subject.
    cmbDestinoChange();
    cmbAssunto->setCurrentIndex(std::max(0, TGeral::RetornaIndexComboBox(cmbAssunto, int(QRY->field(QStringLiteral("idAssunto")).asInteger()))));
    CarregaAnexos();
    CarregaHistorico();
}

void TfrmCadProtocolo::Foco() { cmbDestino->setFocus(); }

// ---------- attachments ----------

void TfrmCadProtocolo::HabilitaDados(bool habilitado)
{
    TfrmCad_SPMestreDetalhe::HabilitaDados(habilitado);
    HabilitaAnexos();
}

void TfrmCadProtocolo::HabilitaAnexos()
{
    // files belong to a saved protocol: nothing to attach to while one is typed or none is shown
    const bool salvo = ChaveID > 0 && Op() != TOperacao::i && Op() != TOperacao::u;
    // These three buttons share one rule. btnAnexarClick also checks it again on its own.
    for (QWidget *w : {static_cast<QWidget *>(btnAnexar), static_cast<QWidget *>(btnDownload), static_cast<QWidget *>(btnExcluirAnexo)})
        w->setEnabled(salvo);
}

void TfrmCadProtocolo::CarregaAnexos()
{
    clbAnexos->clear();
    chkMarcarTodos->setChecked(false);
    // Without a saved protocol the list stays empty, and no query runs.
    if (ChaveID > 0) {
        TQuery q(QStringLiteral("select idArquivoProtocolo, nmArquivo, dsTamanho from ProArquivoProtocolo (NoLock) where idProtocolo = :idProtocolo order by nmArquivo"));
        q.bind(QStringLiteral("idProtocolo"), ChaveID);
        for (q.open(); !q.eof(); q.next()) {
            const QString armazenado = q.field(QStringLiteral("nmArquivo")).asString();
            // The row shows the name without its stamp, while the stamped name used for the object
            // key is kept in the NomeArmazenado role.
            auto *item = new QTreeWidgetItem(clbAnexos, {Arquivos::NomeSemCarimbo(armazenado), q.field(QStringLiteral("dsTamanho")).asString()});
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, IdAnexo, int(q.field(QStringLiteral("idArquivoProtocolo")).asInteger()));
            item->setData(0, NomeArmazenado, armazenado);
        }
    }
    HabilitaAnexos();
}

void TfrmCadProtocolo::CarregaHistorico()
{
    qryHistorico->setSql(QStringLiteral("select H.dtHistorico, H.dsHistorico, PE.nmPessoa, E.nnTombamentoGVX from proHistorico H (NoLock)"
                                        " left join segUsuario U (NoLock) on U.idPessoa = H.idUsuario"
                                        " left join vwPessoa PE on PE.idPessoa = U.idPessoa"
                                        " left join proEquipamento E (NoLock) on E.idEquipamento = H.idEquipamento"
                                        " where H.idProtocolo = :idProtocolo order by H.dtHistorico, H.idHistorico"));
    qryHistorico->bind(QStringLiteral("idProtocolo"), ChaveID);
    // Columns are cleared before they are added again, so the same columns do not pile up each
    // time a protocol is shown.
    qryHistorico->clearColumns();
    AdicionaColuna(QStringLiteral("dtHistorico"), QStringLiteral("Data"), 110, dbgHistorico, TDateTimeColumn);
    AdicionaColuna(QStringLiteral("dsHistorico"), QStringLiteral("Descrição"), 380, dbgHistorico, TSemFormato);
    AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Usuário"), 180, dbgHistorico, TSemFormato);
    AdicionaColuna(QStringLiteral("nnTombamentoGVX"), QStringLiteral("Nº Equip"), 70, dbgHistorico, TSemFormato);
    qryHistorico->open();

    // The equipment grid lists each piece of equipment named in this protocol's history once.
    qryEquipamentos->setSql(QStringLiteral("select distinct E.nnTombamentoGVX, E.nmMarca, E.dsModelo, E.dsEquipamento from proEquipamento E (NoLock)"
                                           " join proHistorico H (NoLock) on H.idEquipamento = E.idEquipamento"
                                           " where H.idProtocolo = :idProtocolo order by E.nnTombamentoGVX"));
    qryEquipamentos->bind(QStringLiteral("idProtocolo"), ChaveID);
    qryEquipamentos->clearColumns();
    AdicionaColuna(QStringLiteral("nnTombamentoGVX"), QStringLiteral("Nº Tomb. GVX"), 90, dbgEquipamentos, TSemFormato);
    AdicionaColuna(QStringLiteral("nmMarca"), QStringLiteral("Marca"), 150, dbgEquipamentos, TSemFormato);
    AdicionaColuna(QStringLiteral("dsModelo"), QStringLiteral("Modelo"), 150, dbgEquipamentos, TSemFormato);
    AdicionaColuna(QStringLiteral("dsEquipamento"), QStringLiteral("Descrição"), 250, dbgEquipamentos, TSemFormato);
    qryEquipamentos->open();
}

QString TfrmCadProtocolo::NomeLivre(const QString &arquivoLocal, QDateTime momento, const std::function<bool(const QString &)> &ocupado)
{
    // the bare name only, whichever separator the picked path used
    QString bare = arquivoLocal;
    // Backslashes become slashes first, so the last '/' section is the bare file name for both
    // Windows and Unix paths.
    bare.replace(u'\\', u'/');
    bare = bare.section(u'/', -1);
    QString nome = Arquivos::NomeArmazenado(Arquivos::CarimboProtocolo(momento), bare);
    // While the name is taken, the stamp moves forward one second and the name is built again. If
    // names stamped t and t+1 are taken, the name stamped t+2 is returned.
    while (ocupado(nome)) {
        momento = momento.addSecs(1);
        nome = Arquivos::NomeArmazenado(Arquivos::CarimboProtocolo(momento), bare);
    }
    return nome;
}

QList<int> TfrmCadProtocolo::AnexosMarcados() const
{
    QList<int> linhas;
    for (int i = 0; i < clbAnexos->topLevelItemCount(); ++i)
        if (clbAnexos->topLevelItem(i)->checkState(0) == Qt::Checked)
            linhas << i;
    return linhas;
}

void TfrmCadProtocolo::btnAnexarClick()
{
    // Attachments need a saved protocol that is not being edited; otherwise the click does
    // nothing.
    if (ChaveID <= 0 || Op() == TOperacao::i || Op() == TOperacao::u)
        return;
    TGeral &g = Geral();
    const QStringList arquivos = g.Dialogos().openFileNames(QStringLiteral("Abrir arquivo de retorno"), QString(), QStringLiteral("Todos os arquivos (*.*)"));
    if (arquivos.isEmpty())
        return;
    const TArmazenamento armazenamento = Documentos::Armazenamento();
    const QString bucket = armazenamento.settings().bucket;
    const QString legenda = btnAnexar->text();
    btnAnexar->setText(QStringLiteral("Aguarde..."));
    // The buttons stay disabled for the whole batch. CarregaAnexos at the end re-enables them
    // through HabilitaAnexos.
    for (QPushButton *b : {btnAnexar, btnDownload, btnExcluirAnexo})
        b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stored names already picked in this batch, in lowercase, so two picked files whose names
    // differ only in case, or match exactly, get different stamps.
    QSet<QString> usados;
    try {
        for (const QString &local : arquivos) {
            const QString armazenado = NomeLivre(local, RelogioEstacao(), [&](const QString &n) {
                const QVariant v = Geral().Volte(QStringLiteral("select 1 as Existe from ProArquivoProtocolo (NoLock) where nmArquivo = :nmArquivo"),
                                                 QStringLiteral("Existe"), SqlParams{{QStringLiteral(":nmArquivo"), n}});
                // A name is taken when this batch used it (ignoring case) or any
                // ProArquivoProtocolo row, of any protocol, already has it.
                return usados.contains(n.toLower()) || !v.isNull();
            });
            usados.insert(armazenado.toLower());
            // A placeholder row shows progress, and repaint draws it at once because the event
            // loop does not run during the upload.
            auto *linha = new QTreeWidgetItem(clbAnexos, {QStringLiteral("Enviando arquivo... Aguarde."), QString()});
            clbAnexos->repaint();
            // the row and the object stand or fall together: the row is written in the same
            // transaction that is committed only after the store took the file
            TStoredProc sp(nullptr, QStringLiteral("SPIproArquivoProtocolo"));
            sp.setParam(QStringLiteral("@idProtocolo"), ChaveID);
            sp.setParam(QStringLiteral("@nmArquivo"), armazenado);
            // The size is read from the local file and stored as formatted text.
            sp.setParam(QStringLiteral("@dsTamanho"), Arquivos::FormatarTamanhoDeArquivo(Arquivos::TamanhoDoArquivo(local)));
            bool enviado = false;
            try {
                // The insert runs inside this transaction first. If the upload then fails or
                // throws, the transaction is never committed.
                TTransacao t;
                t.exige(sp, QStringLiteral("não foi possível anexar o arquivo ") + local);
                // A false answer from the store is turned into an exception, so it takes the same
                // rollback path as a thrown failure.
                if (!armazenamento.AWS_S3_EnviarArquivo(bucket, local, chaveDoObjeto(armazenado)))
                    throw StorageError(QStringLiteral("não foi possível anexar o arquivo ") + local);
                enviado = true;
                t.commit();
            } catch (...) {
                // The object is deleted only if the upload succeeded and the commit then failed.
                // Errors from that delete are swallowed, so the original exception is the one
                // rethrown.
                if (enviado) {
                    try {
                        armazenamento.AWS_S3_DeletarArquivo(bucket, chaveDoObjeto(armazenado));
                    } catch (...) {
                    }
                }
                throw;
            }
            // After a commit the placeholder row shows the name without its stamp.
            linha->setText(0, Arquivos::NomeSemCarimbo(armazenado));
        }
    } catch (...) {
        // The first failure stops the batch. Files committed before it stay attached, and one
        // generic message is shown.
        g.MSG_OK(QStringLiteral("Falha ao anexar arquivos!"), true);
    }
    // Every exception from the loop is caught just above, so these restore steps run after both
    // success and failure.
    QApplication::restoreOverrideCursor();
    btnAnexar->setText(legenda);
    // Reloading the list from the database removes any placeholder row left by a failed upload.
    CarregaAnexos();
}

void TfrmCadProtocolo::btnDownloadClick()
{
    TGeral &g = Geral();
    if (clbAnexos->topLevelItemCount() == 0) {
        g.MSG_OK(QStringLiteral("Não há arquivos na lista."));
        clbAnexos->setFocus();
        return;
    }
    // Row indexes of the ticked items. The list is not changed during the loop, so the indexes
    // stay valid.
    const QList<int> marcados = AnexosMarcados();
    if (marcados.isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione os arquivos para fazer o download."));
        return;
    }
    QString pasta;
    // Cancelling the folder choice ends the download without a message.
    if (!g.SelectDirectory(QStringLiteral("Selecione uma pasta para baixar os arquivos:"), QString(), pasta))
        return;
    const TArmazenamento armazenamento = Documentos::Armazenamento();
    // Each file is tried on its own; an error is reported and the loop goes on to the next file.
    for (int i : marcados) {
        QTreeWidgetItem *item = clbAnexos->topLevelItem(i);
        const QString armazenado = item->data(0, NomeArmazenado).toString();
        const QString legenda = item->text(0);
        item->setText(0, QStringLiteral("Baixando arquivo... Aguarde."));
        clbAnexos->repaint();
        try {
            // the stored name as a bare, cleaned file name inside the chosen folder
            const QString destino = QDir(pasta).filePath(Arquivos::LimparNomeArquivo(QFileInfo(armazenado).fileName()));
            // The local name keeps the stamp of the stored name. A false answer from the store (no
            // such object) is reported through the same catch as thrown errors.
            if (!armazenamento.AWS_S3_BaixarArquivo(armazenamento.settings().bucket, chaveDoObjeto(armazenado), destino))
                throw StorageError(QStringLiteral("O arquivo %1 não foi encontrado no armazenamento.").arg(armazenado));
        } catch (const std::exception &e) {
            g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        }
        // The row gets its caption back whether or not the download succeeded.
        item->setText(0, legenda);
    }
    // Shown after the loop even when some files failed.
    g.MSG_OK(QStringLiteral("Operação concluída!"));
}

void TfrmCadProtocolo::btnExcluirAnexoClick()
{
    TGeral &g = Geral();
    if (clbAnexos->topLevelItemCount() == 0) {
        g.MSG_OK(QStringLiteral("Não há arquivos na lista."));
        return;
    }
    const QList<int> marcados = AnexosMarcados();
    if (marcados.isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione os arquivos para exclusão."));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir os anexos selecionados?")) != MsgResult::Yes)
        return;
    const TArmazenamento armazenamento = Documentos::Armazenamento();
    // The items stay in place until CarregaAnexos runs, so the ticked indexes point to the same
    // rows for the whole loop.
    for (int i : marcados) {
        QTreeWidgetItem *item = clbAnexos->topLevelItem(i);
        item->setText(0, QStringLiteral("Excluindo arquivo... Aguarde."));
        clbAnexos->repaint();
        try {
            // The database row is removed only after the store reports the object deleted. A false
            // answer leaves the row in place and shows no message.
            if (armazenamento.AWS_S3_DeletarArquivo(armazenamento.settings().bucket, chaveDoObjeto(item->data(0, NomeArmazenado).toString()))) {
                TStoredProc sp(nullptr, QStringLiteral("SPDproArquivoProtocolo"));
                sp.setParam(QStringLiteral("@idArquivoProtocolo"), item->data(0, IdAnexo).toInt());
                sp.execProc();
            }
        } catch (const std::exception &e) {
            g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        }
    }
    // Reloading resets the captions changed during the loop and drops the rows that were deleted.
    CarregaAnexos();
}
