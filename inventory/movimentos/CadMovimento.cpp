/*
 * A record window for stock movements that inserts and deletes movements but refuses editing. The
 * location, type and item-local pickers cascade: a change of location or type refills the item
 * locals and calls Recalcula, which derives the quantity lock and the value from the chosen item
 * local, while m_montando silences that cascade whenever the window fills the pickers itself. On
 * save, SetInsert fills the insert procedure and SetKey, after it, records the attachments
 * uploaded while the record was new. Attachments with no database key are pending, and
 * DescartaPendentes removes them from storage on new, cancel and close.
 */
#include "inventory/movimentos/CadMovimento.h"
#include "framework/CampoComBotao.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "documents/FileUtils.h"
#include "documents/FileStorage.h"
#include "documents/StorageSettings.h"
#include "framework/Dialogos.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "inventory/Campos.h"
#include "inventory/Larguras.h"
#include "inventory/Visibilidade.h"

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
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Column order of grdAnexos; cArquivo holds the stored object name and cChave the attachment's
// database key, empty for a pending upload that has no row yet.
enum ColunaAnexo { cNome, cTamanho, cData, cUsuario, cArquivo, cChave };
// Mask used for the Data search; datasDaBusca reads the two dates back out of the masked text.
const QString kMascaraData = QStringLiteral("\\De: 99/99/9999  \\até:  99/99/9999;_");

// The two dates of the search box ("De: dd/mm/yyyy  até:  dd/mm/yyyy").
QStringList datasDaBusca(const QString &texto)
{
    // The text is split at "até:", "De:" is stripped and each part trimmed; missing parts are
    // padded, so an empty text gives two empty strings.
    QStringList r;
    for (const QString &parte : texto.split(QStringLiteral("até:"))) {
        QString d = parte;
        d.remove(QStringLiteral("De:"));
        r << d.trimmed();
    }
    while (r.size() < 2)
        r << QString();
    return r;
}
}

TfrmCadMovimento::TfrmCadMovimento(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Movimentos"));
    Inventario::CodigosPermissao(this, CodigoJanela);
    // Each entry's data is the field name that CampoLocaliza returns and FiltroLocaliza turns into
    // a condition.
    for (const auto &[texto, campo] : {std::pair{"Data", "Data"}, {"Item", "nmItem"}, {"Código de Barras", "cdBarras"}, {"Documento", "cdDocumento"},
                                       {"Descrição", "dsMovimento"}, {"Filial", "nmFilial"}, {"Tipo de Movimento", "nmTipoMovimento"},
                                       {"Cód. de Tombamento", "cdTombamento"}})
        cmbLocalizaPor->addItem(QString::fromUtf8(texto), QString::fromUtf8(campo));
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] {
        // Switching field clears the text, so a date typed under the mask does not stay behind as
        // a search for another field.
        EdtTextoLocaliza->setInputMask(CampoLocaliza() == QLatin1String("Data") ? kMascaraData : QString());
        EdtTextoLocaliza->clear();
    });

    SPI.setProcedureName(QStringLiteral("SPIestMovimento4"));
    SPD.setProcedureName(QStringLiteral("SPDestMovimento"));

    auto *f = new QFormLayout(tbsDados);
    edtData = Layout::Edit(f, QStringLiteral("Data"), "edtData");
    edtData->setMaximumWidth(120);
    cbbLocal = new QComboBox(tbsDados);
    cbbLocal->setObjectName(QStringLiteral("cbbLocal"));
    btnLocal = CampoComBotao::Botao(tbsDados, "btnLocal");
    f->addRow(QStringLiteral("Local"), CampoComBotao::Linha(tbsDados, cbbLocal, btnLocal));
    cbbTipoMovimento = new QComboBox(tbsDados);
    cbbTipoMovimento->setObjectName(QStringLiteral("cbbTipoMovimento"));
    f->addRow(QStringLiteral("Tipo de Movimento"), cbbTipoMovimento);
    cbbItem = new QComboBox(tbsDados);
    cbbItem->setObjectName(QStringLiteral("cbbItem"));
    btnItem = CampoComBotao::Botao(tbsDados, "btnItem");
    f->addRow(QStringLiteral("Item"), CampoComBotao::Linha(tbsDados, cbbItem, btnItem));
    edtCdBarras = Layout::Edit(f, QStringLiteral("Cód. de Barras"), "edtCdBarras");
    edtCdBarras->setMaximumWidth(160);
    edtQuantidade = Movimentos::Numero<TIntegerEdt>(tbsDados, "edtQuantidade", 120);
    lblQuantidade = new QLabel(QStringLiteral("Qtd. Em Unidade Medida(UN)"), tbsDados);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    f->addRow(lblQuantidade, edtQuantidade);
    edtValor = Movimentos::Numero<TFloatEdt>(tbsDados, "edtValor", 160);
    lblValor = new QLabel(QStringLiteral("Valor"), tbsDados);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    f->addRow(lblValor, edtValor);
    edtValorTotal = Movimentos::Numero<TFloatEdt>(tbsDados, "edtValorTotal", 160);
    edtValorTotal->setReadOnly(true);
    f->addRow(QStringLiteral("Valor Total"), edtValorTotal);
    chkAlterarValor = Layout::Check(tbsDados, "chkAlterarValor", QStringLiteral("Alterar Valor do Item Local"));
    f->addRow(QString(), chkAlterarValor);
    edtDocumento = Layout::Edit(f, QStringLiteral("Cód. Documento"), "edtDocumento", 20);
    edtDescricao = Layout::Edit(f, QStringLiteral("Descrição do Movimento"), "edtDescricao", 250);
    f->addRow(QString(), new QLabel(QStringLiteral("OBS: Itens de Tombamento só aparecerçao na lista de itens se o Tipo de Movimento for DOAÇÃO."), tbsDados));
    // The date is set from the server on insert and the barcode from the chosen item local, so
    // neither is typed.
    for (QLineEdit *e : {edtData, edtCdBarras})
        e->setReadOnly(true);

    tbsAnexos = new QWidget(PGC);
    tbsAnexos->setObjectName(QStringLiteral("tbsAnexos"));
    auto *va = new QVBoxLayout(tbsAnexos);
    auto *ha = new QHBoxLayout;
    btnAnexar = Layout::Botao(tbsAnexos, "btnAnexar", QStringLiteral("Anexar"));
    btnExcluirAnexo = Layout::Botao(tbsAnexos, "btnExcluirAnexo", QStringLiteral("Excluir"));
    Permissoes::setTag(btnAnexar, CodigoAnexar);
    Permissoes::setTag(btnExcluirAnexo, CodigoExcluirAnexo);
    ha->addWidget(btnAnexar);
    ha->addWidget(btnExcluirAnexo);
    ha->addStretch();
    va->addLayout(ha);
    grdAnexos = new QTableWidget(0, 6, tbsAnexos);
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    grdAnexos->setHorizontalHeaderLabels({QStringLiteral("Nome do Anexo"), QStringLiteral("Tamanho"), QStringLiteral("Data de Inserção"),
                                          QStringLiteral("Usuário"), QString(), QString()});
    grdAnexos->setColumnHidden(cArquivo, true);
    grdAnexos->setColumnHidden(cChave, true);
    grdAnexos->setColumnWidth(cNome, 260);
    grdAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    va->addWidget(grdAnexos);
    PGC->addTab(tbsAnexos, QStringLiteral("Anexos"));
    // Hidden until the chosen type has flAnexos; MostraPaginaAnexos shows it.
    PGC->setTabVisible(PGC->indexOf(tbsAnexos), false);

    connect(btnAnexar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnexarClick(); }); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAnexoClick(); }); });
    connect(grdAnexos, &QTableWidget::cellDoubleClicked, this, [this] { Protegido([this] { grdAnexosDblClick(); }); });
    connect(btnLocal, &QToolButton::clicked, this, &TfrmCadMovimento::btnLocalClick);
    connect(btnItem, &QToolButton::clicked, this, &TfrmCadMovimento::btnItemClick);
    // While the window fills the pickers itself, m_montando skips this cascade; the code doing the
    // filling rebuilds the item list and calls Recalcula afterwards where needed.
    connect(cbbLocal, &QComboBox::currentIndexChanged, this, [this] {
        if (m_montando)
            return;
        MontaItens();
        Recalcula();
    });
    connect(cbbTipoMovimento, &QComboBox::currentIndexChanged, this, [this] {
        if (m_montando)
            return;
        // For a purchase entry the value field holds a typed unit price, so a price derived for
        // the previous type is cleared.
        if (const TestTipoMovimento *t = TipoAtual(); t && t->idTipoMovimento == TipoCompraEntrada)
            edtValor->SetValor(0);
        MontaItens();
        MostraPaginaAnexos();
        Recalcula();
    });
    connect(cbbItem, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_montando)
            Recalcula();
    });
    connect(edtQuantidade, &QLineEdit::editingFinished, this, [this] {
        // Only a new movement derives values; a record being viewed keeps its stored ones.
        if (Op() == TOperacao::i)
            Recalcula();
    });
    connect(edtValor, &QLineEdit::editingFinished, this, [this] {
        // For other types the value follows from the quantity, so only a purchase entry's typed
        // unit price needs a recalculation.
        if (const TestTipoMovimento *t = TipoAtual(); Op() == TOperacao::i && t && t->idTipoMovimento == TipoCompraEntrada)
            Recalcula();
    });
}

TfrmCadMovimento::~TfrmCadMovimento() = default;

TArmazenamento TfrmCadMovimento::Armazenamento() { return Movimentos::Armazenamento(); }

const TestTipoMovimento *TfrmCadMovimento::TipoAtual() const
{
    // Null when no type is selected or its key is not in m_tipos; the pointer is into m_tipos and
    // is invalid after MontaTipos clears it.
    const auto it = m_tipos.constFind(TGeral::CbbChave(cbbTipoMovimento));
    return it == m_tipos.constEnd() ? nullptr : &*it;
}

// ---------- pickers

void TfrmCadMovimento::MontaLocais()
{
    // The current key is passed to PreencheCbb with the rows, and the blocker keeps the refill
    // from starting the location cascade.
    const int atual = TGeral::CbbChave(cbbLocal);
    TQuery q(QStringLiteral("Select V.idLocal, V.nmLocalCompleto From vwestLocal V (NoLock)"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = V.idLocal"
                            " Where UL.idUsuario = :idUsuario And V.flDesativado = 0 And V.flTombamento = 0 Order By V.nmFilial, V.nmLocal"));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    const QSignalBlocker b(cbbLocal);
    Inventario::PreencheCbb(cbbLocal, q, QStringLiteral("idLocal"), QStringLiteral("nmLocalCompleto"), atual);
}

// Types the user may use; for a new movement only active manual ones, for a record shown also its own.
void TfrmCadMovimento::MontaTipos(int tipoAtual)
{
    // A new movement may use only active, non-automatic types; a record being shown lists every
    // type the user can see, without those filters.
    const bool inserindo = Op() == TOperacao::i;
    QString sql = QStringLiteral("Select Distinct idTipoMovimento, nmMovimento, flEntrada, flDesativado, flAutomatico, flAnexos"
                                 " From vwVisibilidadeTipoMovimento (NoLock) Where idUsuario = :idUsuario");
    if (inserindo)
        sql += QStringLiteral(" And flDesativado = 0 And flAutomatico = 0");
    // The union adds the record's own type even when the user's visibility no longer includes it,
    // so its name can still be shown.
    if (tipoAtual > 0)
        sql += QStringLiteral(" Union Select idTipoMovimento, nmMovimento, flEntrada, flDesativado, flAutomatico, flAnexos"
                              " From estTipoMovimento (NoLock) Where idTipoMovimento = :idTipoAtual");
    sql += QStringLiteral(" Order By nmMovimento");
    TQuery q(sql);
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    if (tipoAtual > 0)
        q.bind(QStringLiteral(":idTipoAtual"), tipoAtual);
    q.open();
    const QSignalBlocker b(cbbTipoMovimento);
    cbbTipoMovimento->clear();
    m_tipos.clear();
    for (; !q.eof(); q.next()) {
        TestTipoMovimento t;
        t.idTipoMovimento = int(q.field(QStringLiteral("idTipoMovimento")).asInteger());
        t.nmMovimento = q.field(QStringLiteral("nmMovimento")).asString();
        t.flEntrada = q.field(QStringLiteral("flEntrada")).asBoolean();
        t.flDesativado = q.field(QStringLiteral("flDesativado")).asBoolean();
        t.flAutomatico = q.field(QStringLiteral("flAutomatico")).asBoolean();
        t.flAnexos = q.field(QStringLiteral("flAnexos")).asBoolean();
        // Union merges only identical rows, so a type can come back twice with different flags;
        // the first row read is kept.
        if (m_tipos.contains(t.idTipoMovimento))
            continue;
        m_tipos.insert(t.idTipoMovimento, t);
        cbbTipoMovimento->addItem(t.nmMovimento + (t.flEntrada ? QStringLiteral(" - Entrada") : QStringLiteral(" - Saída")), t.idTipoMovimento);
    }
    // tipoAtual 0 finds nothing, so a new movement starts on the first type; an empty list leaves
    // no selection.
    const int i = cbbTipoMovimento->findData(tipoAtual);
    cbbTipoMovimento->setCurrentIndex(i >= 0 ? i : (cbbTipoMovimento->count() > 0 ? 0 : -1));
}

// Item locals of the chosen location offered for the chosen type (always the record's own).
QString TfrmCadMovimento::SqlItens()
{
    // The record's own item local always passes, so a shown movement keeps its item; any other
    // must be active, not blocked for the type, tombamento only when the type key is 99, in one of
    // the user's groups, and of an item type the user reaches by group or directly. Each
    // placeholder is used once, which is why ValoresItens binds the same key under several names.
    return QStringLiteral(
        "Select IL.idItemLocal, CONCAT(Case When IL.flTombamento = 1 Then CONCAT(IL.nmItem, ' - ', ISNULL(IL.cdTombamento, '')) Else IL.nmItem End,"
        " ' | Qtd. Atual: ', IL.qtAtual) As nmItem"
        " From vwItemLocal IL (NoLock)"
        " Where IL.idLocal = :idLocal And (IL.idItemLocal = :idItemLocalAtual Or (IL.flDesativado = 0 And IL.ItemDesativado = 0"
        " And Not Exists (Select 1 From estTipoMovimentoBloqueiaItem B (NoLock) Where B.idTipoMovimento = :idTipoBloqueio And B.idItem = IL.idItem)"
        " And (IL.flTombamento = 0 Or :idTipoDoacao = 99)"
        " And Exists (Select 1 From estUsuarioGrupo EUG (NoLock) Where EUG.idGrupo = IL.idGrupo And EUG.idUsuario = :idUsuarioGrupo)"
        " And (Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
        " Where GTI.idTipoItem = IL.idTipoItem And SUG.idPessoa = :idUsuarioTipo)"
        " Or Exists (Select 1 From estUsuarioTipoItem UTI (NoLock) Where UTI.idTipoItem = IL.idTipoItem And UTI.idUsuario = :idUsuarioDireto))))"
        " Order By nmItem");
}

Movimentos::Valores TfrmCadMovimento::ValoresItens(int itemAtual) const
{
    const TestTipoMovimento *tipo = TipoAtual();
    const int usuario = Geral().idUsuario;
    // With no type selected both type placeholders get 0, which is not 99, so tombamento item
    // locals stay out.
    return {{QStringLiteral(":idLocal"), TGeral::CbbChave(cbbLocal)},
            {QStringLiteral(":idItemLocalAtual"), itemAtual},
            {QStringLiteral(":idTipoBloqueio"), tipo ? tipo->idTipoMovimento : 0},
            {QStringLiteral(":idTipoDoacao"), tipo ? tipo->idTipoMovimento : 0},
            {QStringLiteral(":idUsuarioGrupo"), usuario},
            {QStringLiteral(":idUsuarioTipo"), usuario},
            {QStringLiteral(":idUsuarioDireto"), usuario}};
}

void TfrmCadMovimento::MontaItens(int itemAtual)
{
    TQuery q(SqlItens());
    for (const auto &[nome, valor] : ValoresItens(itemAtual))
        q.bind(nome, valor);
    const QSignalBlocker b(cbbItem);
    // The record's own item local is passed as the current key; blocked signals keep the refill
    // from calling Recalcula.
    Inventario::PreencheCbb(cbbItem, q, QStringLiteral("idItemLocal"), QStringLiteral("nmItem"), itemAtual);
}

TfrmCadMovimento::TItemLocal TfrmCadMovimento::LeItemLocal(int idItemLocal) const
{
    TItemLocal r;
    // A key of 0 or less, or one not found, returns the default with achado false and every value
    // zero.
    if (idItemLocal <= 0)
        return r;
    TQuery q(QStringLiteral("Select qtAtual, qtReposicao, flTombamento, flSemContagem, flPermiteCompraEntrada, vlCompra, vlVenda, nmUnidade, sgUnidade,"
                            " cdBarras From vwItemLocal (NoLock) Where idItemLocal = :id"));
    q.bind(QStringLiteral(":id"), idItemLocal);
    q.open();
    if (q.eof())
        return r;
    r.achado = true;
    r.idItemLocal = idItemLocal;
    r.qtAtual = int(q.field(QStringLiteral("qtAtual")).asInteger());
    r.qtReposicao = int(q.field(QStringLiteral("qtReposicao")).asInteger());
    r.tombamento = q.field(QStringLiteral("flTombamento")).asBoolean();
    r.semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
    r.permiteCompra = q.field(QStringLiteral("flPermiteCompraEntrada")).asBoolean();
    r.vlCompra = q.field(QStringLiteral("vlCompra")).asFloat();
    r.vlVenda = q.field(QStringLiteral("vlVenda")).asFloat();
    // The unit is shown as its name followed by the abbreviation in parentheses, as in the label's
    // starting text "Qtd. Em Unidade Medida(UN)".
    r.unidade = QStringLiteral("%1(%2)").arg(q.field(QStringLiteral("nmUnidade")).asString(), q.field(QStringLiteral("sgUnidade")).asString());
    r.cdBarras = q.field(QStringLiteral("cdBarras")).asString();
    return r;
}

void TfrmCadMovimento::Recalcula()
{
    // Values are derived only for a new movement, and not while the window fills the pickers.
    if (m_montando || Op() != TOperacao::i)
        return;
    const int qt = edtQuantidade->Valor();
    if (qt <= 0) {
        Geral().MSG_OK(QStringLiteral("A Quantidade deve ser maior que 0."));
        edtQuantidade->setFocus();
        return;
    }
    const TestTipoMovimento *tipo = TipoAtual();
    const TItemLocal il = LeItemLocal(TGeral::CbbChave(cbbItem));
    edtCdBarras->setText(il.cdBarras);
    // A tombamento item local keeps its quantity locked; any other can be typed.
    edtQuantidade->setReadOnly(il.tombamento);
    // Barcode and lock are set even when the type, item local or location is missing; nothing else
    // is derived then.
    if (!tipo || !il.achado || TGeral::CbbChave(cbbLocal) <= 0)
        return;
    // A tombamento item local always moves 1; after setting it, the second call sees 1 and goes
    // on.
    if (il.tombamento && qt != 1) {
        edtQuantidade->SetValor(1);
        return Recalcula();
    }
    lblQuantidade->setText(QStringLiteral("Qtd. Em ") + il.unidade);
    QFont f = lblValor->font();
    // Purchase entry: the value is a typed unit price, the total is quantity times it, e.g. 3 ×
    // 12.50 gives 37.50, and updating the item local's value is switched on.
    if (tipo->idTipoMovimento == TipoCompraEntrada) {
        chkAlterarValor->setChecked(true);
        edtValorTotal->setVisible(true);
        lblValor->setText(QStringLiteral("Valor Unitário do Item"));
        f.setBold(true);
        edtValorTotal->SetValor(qt * edtValor->Valor());
    } else {
        chkAlterarValor->setChecked(false);
        edtValorTotal->setVisible(false);
        f.setBold(false);
        lblValor->setText(tipo->flEntrada ? QStringLiteral("Valor de Entrada") : QStringLiteral("Valor de Saída"));
        edtValor->SetValor(qt * (tipo->flEntrada ? il.vlCompra : il.vlVenda));
    }
    lblValor->setFont(f);
}

// ---------- the record window's hooks

void TfrmCadMovimento::RetornaDados()
{
    // Builds the pickers with the cascade off; MontaTipos(0) starts on the first type.
    m_montando = true;
    MontaLocais();
    MontaTipos(0);
    MontaItens();
    m_montando = false;
}

void TfrmCadMovimento::FormShow()
{
    // Read before TfrmCad_SP::FormShow runs, so the checks below happen only on the first show.
    const bool reexibida = jaExibida();
    TfrmCad_SP::FormShow();
    if (reexibida)
        return;
    QString recusa;
    if (cbbLocal->count() == 0)
        recusa = QStringLiteral("A lista de Locais está vazia ou você não tem permissão para acessar o estoque de nenhum local.");
    else if (cbbTipoMovimento->count() == 0)
        recusa = QStringLiteral("O cadastro de Tipos de Movimentos está vazio ou você não tem acesso aos tipos de movimentos.");
    if (!recusa.isEmpty()) {
        Geral().MSG_OK(recusa);
        // The close is queued so it runs after the show has finished, not inside it.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TfrmCadMovimento::FormClose()
{
    // Uploads never recorded are removed before the window goes.
    DescartaPendentes();
    TfrmCad_SP::FormClose();
}

// A saved movement's attachments are its database rows now (no longer pending); after a refused
// save they stay pending, to be saved again or discarded.
void TfrmCadMovimento::AposGravar()
{
    if (ChaveID > 0)
        ListaAnexos();
}

void TfrmCadMovimento::MontaQry(bool PreencherCampos)
{
    TFiltros f;
    // The first rows are the newest movements, read backwards until the page holds 50 of the user's
    // locations: the movements stay the outer table (a cross join keeps the embedded engine from
    // starting at the user's item locals and sorting all their movements). A search for an item, a
    // code or a branch starts from what it looks for.
    const QString campo = Op() == TOperacao::l ? CampoLocaliza() : QString();
    // Only a Localiza search picks the join; a listing with no search, or a search by date,
    // description, document or type, starts from the movements.
    const bool porItem = campo == QLatin1String("nmItem") || campo == QLatin1String("cdBarras") || campo == QLatin1String("cdTombamento")
                         || campo == QLatin1String("nmFilial");
    // With the cross join, this condition keeps only the movement's own item local, the same rows
    // the inner join gives.
    if (!porItem)
        f.Sempre(QStringLiteral("IL.idItemLocal = M.idItemLocal"));
    f.Sempre(QStringLiteral("IL.flDesativado = 0"));
    // Only movements of item locals in locations the user is linked to.
    f.Sempre(QStringLiteral("Exists (Select 1 From estUsuarioLocal UL (NoLock) Where UL.idLocal = IL.idLocal And UL.idUsuario = :idUsuarioLocal)"),
             {{QStringLiteral(":idUsuarioLocal"), Geral().idUsuario}});
    f.Sempre(Inventario::CondicaoItemVisivel(QStringLiteral("I")), Inventario::ValoresVisibilidade());
    // Keyed on M.idMovimento, newest first, 50 rows a page.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("M.idMovimento, M.dtMovimento, M.qtMovimento, M.vlMovimento, M.cdDocumento, M.dsMovimento, M.idItemLocal,"
                                  " M.idTipoMovimento, M.idOS, M.idMovimentoConfirma, M.idLocalTransferencia, I.nmItem, I.cdTombamento, IL.cdBarras,"
                                  " IL.idLocal, TM.flAutomatico,"
                                  " CONCAT(TM.nmMovimento, Case When TM.flEntrada = 1 Then ' - Entrada' Else ' - Saída' End) As nmMovimento,"
                                  " CONCAT(F.nmFilial, ' - ', L.nmLocal) As nmLocal,"
                                  " Case When LT.idLocal Is Null Then Null Else CONCAT(FT.nmFilial, ' - ', LT.nmLocal) End As nmLocalTransferencia"),
                   QStringLiteral("estMovimento M (NoLock) ")
                       + (porItem ? QStringLiteral("Inner Join estItemLocal IL (NoLock) On IL.idItemLocal = M.idItemLocal") : QStringLiteral("Cross Join estItemLocal IL (NoLock)"))
                       + QStringLiteral(" Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                                  " Inner Join estTipoMovimento TM (NoLock) On TM.idTipoMovimento = M.idTipoMovimento"
                                  " Inner Join estLocal L (NoLock) On L.idLocal = IL.idLocal Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                                  " Left Join estLocal LT (NoLock) On LT.idLocal = M.idLocalTransferencia"
                                  " Left Join tbgFilial FT (NoLock) On FT.idFilial = LT.idFilial"),
                   QStringLiteral("M.idMovimento"), QStringLiteral("M.idMovimento Desc"), f, 50);
}

TFiltro TfrmCadMovimento::FiltroLocaliza() const
{
    const QString campo = CampoLocaliza();
    const QString texto = EdtTextoLocaliza->text().trimmed();
    if (campo == QLatin1String("Data")) {
        const QStringList d = datasDaBusca(EdtTextoLocaliza->text());
        const QDate ini = QDate::fromString(d.value(0), QStringLiteral("dd/MM/yyyy"));
        const QDate fim = QDate::fromString(d.value(1), QStringLiteral("dd/MM/yyyy"));
        // The end is exclusive and one day after the typed final date, so movements at any time on
        // the final day are included; equal dates give one whole day.
        return {QStringLiteral("M.dtMovimento >= :dtInicial And M.dtMovimento < :dtFinal"),
                {{QStringLiteral(":dtInicial"), QDateTime(ini, QTime(0, 0))}, {QStringLiteral(":dtFinal"), QDateTime(fim.addDays(1), QTime(0, 0))}}};
    }
    // Codes match exactly; names match when they contain the text.
    if (campo == QLatin1String("cdBarras"))
        return LocalizaIgual(QStringLiteral("IL.cdBarras"), texto);
    if (campo == QLatin1String("cdTombamento"))
        return LocalizaIgual(QStringLiteral("I.cdTombamento"), texto);
    if (campo == QLatin1String("nmItem"))
        return LocalizaContem(QStringLiteral("I.nmItem"), texto);
    if (campo == QLatin1String("nmFilial"))
        return LocalizaContem(QStringLiteral("F.nmFilial"), texto);
    if (campo == QLatin1String("nmTipoMovimento"))
        return LocalizaContem(QStringLiteral("TM.nmMovimento"), texto);
    // The remaining fields, cdDocumento and dsMovimento, are columns of M.
    return LocalizaContem(QStringLiteral("M.") + campo, texto);
}

void TfrmCadMovimento::btnLocalizaClick()
{
    // Both dates are checked before the base search runs.
    if (CampoLocaliza() == QLatin1String("Data")) {
        const QStringList d = datasDaBusca(EdtTextoLocaliza->text());
        if (!TGeral::ValidaData(d.value(0), true)) {
            Geral().MSG_OK(QStringLiteral("A data inicial foi digitada errada."));
            EdtTextoLocaliza->setFocus();
            // Position 4 is where the first date starts after "De: "; 22 is where the second
            // starts, after the first date and "  até:  " (4 + 10 + 8).
            EdtTextoLocaliza->setCursorPosition(4);
            return;
        }
        if (!TGeral::ValidaData(d.value(1), true)) {
            Geral().MSG_OK(QStringLiteral("A data final foi digitada errada."));
            EdtTextoLocaliza->setFocus();
            EdtTextoLocaliza->setCursorPosition(22);
            return;
        }
    }
    TfrmCad_SP::btnLocalizaClick();
}

void TfrmCadMovimento::SetVisible()
{
    AdicionaColuna(QStringLiteral("dtMovimento"), QStringLiteral("Data"), 100, dbg, TDateColumn);
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTombamento"), QStringLiteral("Cod. Tombamento"), 90, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("qtMovimento"), QStringLiteral("Qtd."), 30, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmMovimento"), QStringLiteral("Movimento"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocal"), QStringLiteral("Local"), 240, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dsMovimento"), QStringLiteral("Descrição"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdBarras"), QStringLiteral("Cód. Barras"), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalTransferencia"), QStringLiteral("Local Trasnferência"), 200, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

void TfrmCadMovimento::tbtIncluiClick()
{
    // Pending uploads of an unsaved new record go before another one starts.
    DescartaPendentes();
    TfrmCad_SP::tbtIncluiClick();
    // Nothing else is set when the base refuses the insert.
    if (NaoInclui)
        return;
    m_montando = true;
    // A key of 0 makes every attachment added now pending until SetKey records it.
    ChaveID = 0;
    edtData->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    edtQuantidade->SetValor(1);
    edtQuantidade->setReadOnly(false);
    edtValor->SetValor(0);
    MontaLocais();
    MontaTipos(0);
    MontaItens();
    grdAnexos->setRowCount(0);
    m_montando = false;
    // Run after the guard is lifted, so the tab and the values follow the first type and item
    // picked.
    MostraPaginaAnexos();
    Recalcula();
}

void TfrmCadMovimento::tbtAlteraClick()
{
    Geral().MSG_OK(QStringLiteral("Operação inválida para 'Movimento'\rInclua ou Exclua."));
}

void TfrmCadMovimento::tbtCancelaClick()
{
    // Pending uploads are removed and the current record is shown again through SetFields.
    DescartaPendentes();
    TfrmCad_SP::tbtCancelaClick();
    SetFields();
}

void TfrmCadMovimento::tbtExcluiClick()
{
    // movements written by other windows are undone there, where their other half is kept right
    if (!QRY->isEmpty() && QRY->recNo() >= 0) {
        const int tipo = int(QRY->field(QStringLiteral("idTipoMovimento")).asInteger());
        QString recusa;
        // The first matching refusal wins: types 50 and 6 or any transfer location, then type 12
        // or any OS, then any automatic type.
        if (tipo == 50 || tipo == 6 || !QRY->field(QStringLiteral("idLocalTransferencia")).isNull())
            recusa = QStringLiteral("Este movimento faz parte de uma transferência entre locais e não pode ser excluído aqui.\r"
                                    "Use a janela \"Monitora Transferências\" (barra lateral).");
        else if (tipo == 12 || !QRY->field(QStringLiteral("idOS")).isNull())
            recusa = QStringLiteral("Este movimento é a baixa de itens de uma OS e não pode ser excluído aqui.\r"
                                    "Use a janela \"Baixa de Itens de uma OS\".");
        else if (QRY->field(QStringLiteral("flAutomatico")).asBoolean())
            recusa = QStringLiteral("Este movimento foi gerado automaticamente pelo sistema e não pode ser excluído na janela \"Cadastro de Movimentos\".");
        if (!recusa.isEmpty()) {
            Geral().MSG_OK(recusa);
            return;
        }
    }
    TfrmCad_SP::tbtExcluiClick();
}

bool TfrmCadMovimento::Valida()
{
    auto &g = Geral();
    if (!QDate::fromString(edtData->text(), QStringLiteral("dd/MM/yyyy")).isValid())
        return Recusa(edtData, QStringLiteral("A data digitada é inválida!"));
    const int qt = edtQuantidade->Valor();
    if (qt <= 0)
        return Recusa(edtQuantidade, QStringLiteral("A Quantidade deve ser maior que 0."));
    if (cbbItem->count() == 0 || TGeral::CbbChave(cbbItem) <= 0)
        return Recusa(cbbItem, QStringLiteral("A lista de Itens para este local está vazia. Cadastre algum item e retorne a esta janela."));
    const TestTipoMovimento *tipo = TipoAtual();
    if (!tipo)
        return Recusa(cbbTipoMovimento, QStringLiteral("O cadastro de Tipos de Movimentos está vazio ou você não tem acesso aos tipos de movimentos."));
    const bool compra = tipo->idTipoMovimento == TipoCompraEntrada;
    // A purchase entry needs a positive unit price and the update of the item local's value.
    if (compra && edtValor->Valor() <= 0)
        return Recusa(edtValor, QStringLiteral("Preencha o campo 'Valor Unitário da Compra'"));
    if (compra && !chkAlterarValor->isChecked())
        return Recusa(chkAlterarValor, QStringLiteral("O campo 'Alterar Valor do Item Local' deve estar marcado"));
    if (edtDescricao->text().trimmed().isEmpty())
        return Recusa(edtDescricao, QStringLiteral("A descrição do movimento não pode estar em branco."));
    // the stock as it is now, not as the picker showed it (the procedure checks again when it writes)
    const TItemLocal il = LeItemLocal(TGeral::CbbChave(cbbItem));
    if (compra && !il.permiteCompra)
        return Recusa(cbbItem, QStringLiteral("O Item Informado não permite o Tipo de Movimento COMPRA - ENTRADA"));
    // Only exits of item locals that count stock are checked against it.
    if (!tipo->flEntrada && !il.semContagem) {
        if (il.qtAtual < qt)
            return Recusa(edtQuantidade, QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento."));
        // Asks when the remaining stock would be at or below the replenishment point, e.g. stock
        // 10, quantity 4 and point 6 gives 6 ≥ 6; any answer but Yes keeps the form open.
        if (il.qtReposicao >= il.qtAtual - qt
            && g.MSG_SIM_NAO(QStringLiteral("Com este movimento o item atingirá o ponto de reposição. Deseja gravar este movimento?")) != MsgResult::Yes) {
            edtQuantidade->setFocus();
            return false;
        }
    }
    // An attachment is required only for types with flAnexos; pending rows count.
    if (tipo->flAnexos && grdAnexos->rowCount() == 0) {
        g.MSG_OK(QStringLiteral("O anexo é obrigatório para esse tipo de movimento!"));
        PGC->setCurrentWidget(tbsAnexos);
        return false;
    }
    return true;
}

// Runs inside the save's transaction, before SPIestMovimento4: the value update is undone with a
// refused or failed movement.
void TfrmCadMovimento::SetInsert()
{
    auto &g = Geral();
    const TestTipoMovimento *tipo = TipoAtual();
    const bool compra = tipo->idTipoMovimento == TipoCompraEntrada;
    const int qt = edtQuantidade->Valor();
    const int idItemLocal = TGeral::CbbChave(cbbItem);
    const TItemLocal il = LeItemLocal(idItemLocal);
    // A purchase entry's value is already the unit price; other types hold the total, so it is
    // divided by the quantity, which Valida has kept above 0, e.g. 10.00 over 4 gives 2.50.
    const double unitario = compra ? edtValor->Valor() : edtValor->Valor() / qt;
    if (chkAlterarValor->isChecked())
        Movimentos::AlteraValorItemLocal(idItemLocal, unitario, tipo->flEntrada, QStringLiteral("O valor do item local não foi alterado."));
    Movimentos::Movimento4 m;
    // The typed date with the server's current time of day.
    m.data = QDateTime(QDate::fromString(edtData->text(), QStringLiteral("dd/MM/yyyy")), g.DataServidor().time());
    m.descricao = edtDescricao->text().trimmed();
    m.qt = qt;
    // The movement's value is the total: the computed total for a purchase, the value field for
    // other types.
    m.valor = compra ? edtValorTotal->Valor() : edtValor->Valor();
    m.documento = edtDocumento->text();
    m.idItemLocal = idItemLocal;
    m.idTipo = tipo->idTipoMovimento;
    // Item locals without stock counting are moved without changing their stock.
    m.alteraEstoque = !il.semContagem;
    m.alteraValor = chkAlterarValor->isChecked();
    // Only a purchase entry sends the new unit value; other types send null.
    m.vlAlteracao = compra ? QVariant(unitario) : QVariant();
    Movimentos::Parametros(SPI, m);
}

// Still inside the save's transaction: the attachments uploaded while typing are recorded with it.
void TfrmCadMovimento::SetKey()
{
    // The new key from SPIestMovimento4's output parameter, which AposGravar then uses to list the
    // attachments.
    ChaveID = SPI.param(QStringLiteral("@idMovimento")).toInt();
    const TestTipoMovimento *tipo = TipoAtual();
    // Rows with an empty key are uploads made while the record was new; they are recorded here
    // under this movement's key.
    if (!tipo || !tipo->flAnexos)
        return;
    // One timestamp for every attachment recorded in this save.
    const QDateTime agora = Geral().DataServidor();
    for (int r = 0; r < grdAnexos->rowCount(); ++r)
        if (grdAnexos->item(r, cChave)->text().isEmpty())
            Movimentos::GravaAnexo(ChaveID, grdAnexos->item(r, cArquivo)->text(), grdAnexos->item(r, cTamanho)->text(), agora,
                                   QStringLiteral("O anexo %1 não foi gravado.").arg(grdAnexos->item(r, cNome)->text()));
}

void TfrmCadMovimento::SetDelete()
{
    SPD.setParam(QStringLiteral("@idMovimento"), ChaveID);
    // Deleting a movement also changes the item local's stock.
    SPD.setParam(QStringLiteral("@AlteraEstoqueLocal"), true);
}

void TfrmCadMovimento::SetFields()
{
    if (QRY->isEmpty() || QRY->recNo() < 0)
        return;
    // The cascade stays off while the pickers are rebuilt around the record.
    m_montando = true;
    ChaveID = int(QRY->field(QStringLiteral("idMovimento")).asInteger());
    edtData->setText(QRY->field(QStringLiteral("dtMovimento")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
    MontaLocais();
    const int local = int(QRY->field(QStringLiteral("idLocal")).asInteger());
    // A location the user is no longer linked to is added, so the record still shows its own.
    if (cbbLocal->findData(local) < 0) {
        const QSignalBlocker b(cbbLocal);
        cbbLocal->addItem(QRY->field(QStringLiteral("nmLocal")).asString(), local);
    }
    cbbLocal->setCurrentIndex(cbbLocal->findData(local));
    // The record's type and item local are passed so both are listed even where a new movement
    // could not use them.
    MontaTipos(int(QRY->field(QStringLiteral("idTipoMovimento")).asInteger()));
    MontaItens(int(QRY->field(QStringLiteral("idItemLocal")).asInteger()));
    edtCdBarras->setText(QRY->field(QStringLiteral("cdBarras")).asString());
    edtQuantidade->SetValor(int(QRY->field(QStringLiteral("qtMovimento")).asInteger()));
    edtValor->SetValor(QRY->field(QStringLiteral("vlMovimento")).asFloat());
    edtDocumento->setText(QRY->field(QStringLiteral("cdDocumento")).asString());
    edtDescricao->setText(QRY->field(QStringLiteral("dsMovimento")).asString());
    m_montando = false;
    // After the guard is lifted; the grid shows the record's stored attachments.
    ListaAnexos();
    MostraPaginaAnexos();
}

void TfrmCadMovimento::Foco() { cbbLocal->setFocus(); }

// ---------- attachments

void TfrmCadMovimento::MostraPaginaAnexos()
{
    const TestTipoMovimento *t = TipoAtual();
    PGC->setTabVisible(PGC->indexOf(tbsAnexos), t && t->flAnexos);
}

void TfrmCadMovimento::AdicionaLinhaAnexo(const QString &nome, const QString &tamanho, const QDateTime &data, const QString &usuario,
                                          const QVariant &chave)
{
    const int r = grdAnexos->rowCount();
    grdAnexos->insertRow(r);
    // The visible name goes through Arquivos::NomeSemCarimbo while the stored name stays in the
    // hidden cArquivo column; a null key leaves cChave empty, which marks the row pending.
    const QStringList textos{Arquivos::NomeSemCarimbo(nome), tamanho, data.toString(QStringLiteral("dd/MM/yyyy HH:mm")), usuario, nome,
                             chave.isNull() ? QString() : chave.toString()};
    for (int c = 0; c < textos.size(); ++c)
        grdAnexos->setItem(r, c, new QTableWidgetItem(textos.at(c)));
}

void TfrmCadMovimento::ListaAnexos()
{
    grdAnexos->setRowCount(0);
    // A new record has no rows yet, so only the clear happens.
    if (ChaveID <= 0)
        return;
    TQuery q(QStringLiteral("Select A.idArquivoMovimento, A.nmArquivo, A.dsTamanho, A.dtEnviado, U.nmLogin"
                            " From estArquivoMovimento A (NoLock) Left Join segUsuario U (NoLock) On U.idPessoa = A.idUsuario"
                            " Where A.idMovimento = :idMovimento Order By A.nmArquivo"));
    q.bind(QStringLiteral(":idMovimento"), ChaveID);
    for (q.open(); !q.eof(); q.next())
        AdicionaLinhaAnexo(q.field(QStringLiteral("nmArquivo")).asString(), q.field(QStringLiteral("dsTamanho")).asString(),
                           q.field(QStringLiteral("dtEnviado")).asDateTime(), q.field(QStringLiteral("nmLogin")).asString(),
                           q.field(QStringLiteral("idArquivoMovimento")).value());
}

QStringList TfrmCadMovimento::AnexosPendentes() const
{
    QStringList r;
    for (int i = 0; i < grdAnexos->rowCount(); ++i)
        if (grdAnexos->item(i, cChave)->text().isEmpty())
            r << grdAnexos->item(i, cArquivo)->text();
    return r;
}

// An object goes only when no movement's row still names it.
void TfrmCadMovimento::DescartaPendentes()
{
    const QStringList pendentes = AnexosPendentes();
    if (pendentes.isEmpty())
        return;
    // Storage errors are ignored, and the rows are removed anyway.
    try {
        for (const QString &nome : pendentes)
            Movimentos::DescartaObjeto(nome);
    } catch (const std::exception &) {
        // a storage that cannot be reached keeps the orphan; the window still closes
    }
    // Backwards, so removing a row does not shift the ones still to be checked.
    for (int i = grdAnexos->rowCount() - 1; i >= 0; --i)
        if (grdAnexos->item(i, cChave)->text().isEmpty())
            grdAnexos->removeRow(i);
}

void TfrmCadMovimento::btnAnexarClick()
{
    auto &g = Geral();
    Movimentos::Anexo a;
    try {
        // The file is sent to storage first; an empty arquivo ends here with no row.
        a = Movimentos::EnviaAnexo();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("Falha ao anexar arquivos!\r") + QString::fromUtf8(e.what()), true);
        return;
    }
    if (a.arquivo.isEmpty())
        return;
    const QDateTime agora = g.DataServidor();
    QVariant chave;
    // A stored record gets its database row at once, in its own transaction; a new one keeps a
    // null key and waits for SetKey.
    if (Op() != TOperacao::i && ChaveID > 0) {
        try {
            TTransacao t;
            chave = Movimentos::GravaAnexo(ChaveID, a.nome, a.tamanho, agora, QStringLiteral("O anexo não foi gravado."));
            t.commit();
        } catch (...) {
            // no row: the object just sent goes too
            Armazenamento().AWS_S3_DeletarArquivo(Bucket, Prefixo + a.nome);
            // The error goes on to the caller, so no row is added to the grid.
            throw;
        }
    }
    AdicionaLinhaAnexo(a.nome, a.tamanho, agora, g.nmLogin, chave);
}

// an object another movement's row still names stays in storage
void TfrmCadMovimento::btnExcluirAnexoClick()
{
    // Hands ExcluiAnexo each row's stored name and key; a pending row's empty key converts to 0.
    Movimentos::ExcluiAnexo(grdAnexos, [this](int r) { return std::pair{grdAnexos->item(r, cArquivo)->text(), grdAnexos->item(r, cChave)->text().toInt()}; });
}

void TfrmCadMovimento::grdAnexosDblClick()
{
    auto &g = Geral();
    // Downloads only while browsing, not while inserting or editing.
    if (Op() == TOperacao::i || Op() == TOperacao::u)
        return;
    const int r = grdAnexos->currentRow();
    if (r < 0)
        return;
    QString pasta;
    if (!g.SelectDirectory(QStringLiteral("Selecione uma pasta para baixar o arquivo:"), QString(), pasta))
        return;
    const QString nome = grdAnexos->item(r, cArquivo)->text();
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The file is saved under its stored name in the chosen folder.
        const bool ok = Armazenamento().AWS_S3_BaixarArquivo(Bucket, Prefixo + nome, QDir(pasta).filePath(nome));
        QApplication::restoreOverrideCursor();
        if (!ok)
            throw std::runtime_error(QStringLiteral("Não foi possível baixar o arquivo %1").arg(nome).toStdString());
    } catch (const std::exception &e) {
        // The failed-download path has already restored the cursor, so it is popped only when one
        // is still set.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Download Concluído!"));
}

// ---------- look-ups

void TfrmCadMovimento::btnLocalClick()
{
    // the picker's locations, shown as location / branch
    const int id = Movimentos::EscolheNaLista(
        this, QStringLiteral("SELECIONE O LOCAL"), QStringLiteral("idLocal"), QStringLiteral("nmLocalFilial"),
        QStringLiteral("Select V.idLocal, CONCAT(V.nmLocal, ' / ', V.nmFilial) As nmLocalFilial From vwestLocal V (NoLock)"
                       " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = V.idLocal"
                       " Where UL.idUsuario = :idUsuario And V.flDesativado = 0 And V.flTombamento = 0 Order By V.nmFilial, V.nmLocal"),
        {{QStringLiteral(":idUsuario"), Geral().idUsuario}});
    // A valid pick changes the location, which refills the items and recalculates through the
    // index handler.
    if (const int i = cbbLocal->findData(id); id > 0 && i >= 0)
        cbbLocal->setCurrentIndex(i);
}

void TfrmCadMovimento::btnItemClick()
{
    // The item list depends on the location, so one must be chosen first.
    if (TGeral::CbbChave(cbbLocal) <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha um Local para Filtrar os Itens!"));
        return;
    }
    // the same entries as the picker
    const int id = Movimentos::EscolheNaLista(this, QStringLiteral("SELECIONE O ITEM"), QStringLiteral("idItemLocal"), QStringLiteral("nmItem"),
                                              SqlItens(), ValoresItens(0));
    // SqlItens with ValoresItens(0) gives the same list as cbbItem apart from the record's own
    // entry; a pick not found in cbbItem is ignored.
    if (const int i = cbbItem->findData(id); id > 0 && i >= 0)
        cbbItem->setCurrentIndex(i);
}
