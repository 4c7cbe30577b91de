/*
 * Maintains the stock records of items per location (estItemLocal) on top of TfrmCad_SP2. MontaQry
 * supplies the list, SetFields loads the data tab, and SetInsert, SetUpdate and SetDelete write
 * through the SPI, SPU and SPD procedures. Only locations the user is linked to, and not asset
 * locations, are listed. MontaPickers refills the item and location combos for each record so the
 * record's own item and location appear. The m_carregando flag keeps the item combo's change
 * handler quiet during that refill. Quantity fields are locked or forced depending on whether the
 * item is an asset, is "Sem Contagem", and on the current operation. An insert saves the item
 * local and its opening record in one transaction.
 */
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/Larguras.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "framework/NumericEdits.h"
#include "inventory/Visibilidade.h"
#include "inventory/catalogo/CadCatalogo.h"
#include "inventory/locais/CadLocal.h"
#include "inventory/movimentos/Abertura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

using namespace Inventario;

namespace {

const QString kTitulo = QStringLiteral("Cadastro Estoque Local");
const QString kLocalCompleto = QStringLiteral("CONCAT(F.nmFilial, ' - ', L.nmLocal)");

// Clearing the style sheet when editable restores the default background along with read-only off.
void SomenteLeitura(QLineEdit *e, bool ro)
{
    e->setReadOnly(ro);
    e->setStyleSheet(ro ? QStringLiteral("background-color: #d8d8d8;") : QString());
}


}

TfrmCadEstoqueLocal2::TfrmCadEstoqueLocal2(QWidget *owner) : TfrmCad_SP2(owner)
{
    setWindowTitle(kTitulo);
    resize(900, 560);
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Item"), QStringLiteral("I.nmItem"));
    cmbLocalizaPor->addItem(QStringLiteral("Cód. de Barras"), QStringLiteral("IL.cdBarras"));
    // "Local" is not a column: FiltroLocaliza maps it to the branch-and-location concatenation.
    cmbLocalizaPor->addItem(QStringLiteral("Local"), QStringLiteral("Local"));
    cmbLocalizaPor->addItem(QStringLiteral("Cód. Tombamento"), QStringLiteral("I.cdTombamento"));
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");
    // quantities move through movements and the names belong to other records
    CamposSemConferencia = {QStringLiteral("qtAtual"), QStringLiteral("ttAtual"), QStringLiteral("nmItem"), QStringLiteral("cdTombamento"),
                            QStringLiteral("flTombamento"), QStringLiteral("flSemContagem"), QStringLiteral("nmLocalCompleto")};

    SPI.setProcedureName(QStringLiteral("SPIestItemLocal2"));
    SPU.setProcedureName(QStringLiteral("SPUestItemLocal2"));
    // The delete procedure is named differently from the insert and update procedures.
    SPD.setProcedureName(QStringLiteral("SPDestItemLocal"));

    auto *g = new QGridLayout(tbsDados);
    auto edit = [this](const char *nome, bool ro) {
        auto *e = new QLineEdit(tbsDados);
        e->setObjectName(QString::fromLatin1(nome));
        if (ro)
            SomenteLeitura(e, true);
        return e;
    };
    auto botao = [this](const char *nome) {
        auto *b = new QToolButton(tbsDados);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        b->setToolTip(QStringLiteral("Pesquisar..."));
        return b;
    };
    auto inteiro = [this](const char *nome) {
        auto *e = new TIntegerEdt(tbsDados);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto valor = [this](const char *nome) {
        auto *e = new TFloatEdt(tbsDados);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtCdBarras = edit("edtCdBarras", true);
    cbbItem = new QComboBox(tbsDados);
    cbbItem->setObjectName(QStringLiteral("cbbItem"));
    btnItem = botao("btnItem");
    cbbLocal = new QComboBox(tbsDados);
    cbbLocal->setObjectName(QStringLiteral("cbbLocal"));
    btnLocal = botao("btnLocal");
    edtQtAtual = inteiro("edtQtAtual");
    edtQtIdeal = inteiro("edtQtIdeal");
    edtQtSeguranca = inteiro("edtQtSeguranca");
    edtVlCompra = valor("edtVlCompra");
    edtVlVenda = valor("edtVlVenda");
    edtVlLocacao = valor("edtVlLocacao");
    edtTtAtual = edit("edtTtAtual", true);
    edtTtAtual->setAlignment(Qt::AlignRight);
    chkDesativado = new QCheckBox(QStringLiteral("Desativado"), tbsDados);
    chkDesativado->setObjectName(QStringLiteral("chkDesativado"));
    edtItemTombamento = edit("edtItemTombamento", true);
    edtCdTombamento = edit("edtCdTombamento", true);
    lblSemContagem = new QLabel(QStringLiteral("Este item está cadastrado no Catálogo como \"Sem Contagem\", por isso não é possível definir as quantidades."),
                                tbsDados);
    lblSemContagem->setObjectName(QStringLiteral("lblSemContagem"));
    lblSemContagem->setWordWrap(true);
    lblSemContagem->hide();

    int r = 0;
    // Without an extra widget the field spans columns 1 and 2; with one, the search button takes
    // column 2.
    auto linha = [&](const QString &rotulo, QWidget *w, QWidget *extra = nullptr) {
        g->addWidget(new QLabel(rotulo, tbsDados), r, 0);
        g->addWidget(w, r, 1, 1, extra ? 1 : 2);
        if (extra)
            g->addWidget(extra, r, 2);
        ++r;
    };
    linha(QStringLiteral("Cód. de Barras"), edtCdBarras);
    linha(QStringLiteral("Nome Item"), cbbItem, btnItem);
    linha(QStringLiteral("Local do Item"), cbbLocal, btnLocal);
    linha(QStringLiteral("Qtd. Atual "), edtQtAtual);
    linha(QStringLiteral("Qtd. Ideal"), edtQtIdeal);
    linha(QStringLiteral("Estoque Segurança "), edtQtSeguranca);
    linha(QStringLiteral("Valor de Compra"), edtVlCompra);
    linha(QStringLiteral("Valor de Venda"), edtVlVenda);
    linha(QStringLiteral("Valor Total Compra"), edtTtAtual);
    linha(QStringLiteral("Valor Locação"), edtVlLocacao);
    // The checkbox sits in the field column of its own row, with no label.
    g->addWidget(chkDesativado, r++, 1);
    linha(QStringLiteral("Item de Tombamento"), edtItemTombamento);
    linha(QStringLiteral("Código de Tombamento"), edtCdTombamento);
    g->addWidget(lblSemContagem, r++, 0, 1, 3);
    // The stretch on the row after the last one keeps the fields packed at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);

    // Refilling cbbItem in MontaPickers changes its index. Without the flag, each refill would run
    // the catalogue lookup and reset the quantity locks in the middle of loading.
    connect(cbbItem, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_carregando)
            Protegido([this] { cbbItemChange(); });
    });
    // The title follows the location combo; MontaPickers also calls AtualizaTitulo itself once
    // filling ends.
    connect(cbbLocal, &QComboBox::currentIndexChanged, this, [this] { AtualizaTitulo(); });
    connect(btnItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnItemClick(); }); });
    connect(btnLocal, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalClick(); }); });
}

// ---------- opening

void TfrmCadEstoqueLocal2::FormShow()
{
    // The flag is read before the base FormShow, and the empty-combo checks below run only on the
    // first showing.
    const bool reexibida = jaExibida();
    TfrmCad_SP2::FormShow();
    if (reexibida)
        return;
    QString motivo;
    if (cbbItem->count() == 0)
        motivo = QStringLiteral("Ainda não existem Itens cadastrados no sistema. Inclua algum Item antes de abrir esta janela.");
    else if (cbbLocal->count() == 0)
        motivo = QStringLiteral("Ainda não existem Locais cadastrados no sistema ou você está sem permissão para movimentar o estoque de algum local. "
                                "Solicite ao responsável geral do estoque que lhe dê permissão para movimentar algum estoque.");
    if (!motivo.isEmpty()) {
        Geral().MSG_OK(motivo, false);
        // The close is queued to run after the show handling returns, instead of closing the
        // window from inside it.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

// No current item, and the location filter passed as the current location.
void TfrmCadEstoqueLocal2::RetornaDados() { MontaPickers(0, idLocalFiltro); }

void TfrmCadEstoqueLocal2::MontaPickers(int item, int local)
{
    m_carregando = true;
    try {
        TQuery qi(SqlItensVisiveis(true));
        // The visibility values and :idItemAtual are bound, so the current item can be listed
        // alongside the visible ones.
        BindVisibilidade(qi);
        qi.bind(QStringLiteral(":idItemAtual"), item);
        PreencheCbb(cbbItem, qi, QStringLiteral("idItem"), QStringLiteral("nmItem"), item);
        // The first part lists active non-asset locations linked to the user. The Union adds the
        // record's own location even when it is deactivated, an asset location or not linked.
        // Union also removes the duplicate when the current location already qualifies.
        TQuery ql(QStringLiteral("Select V.idLocal, V.nmLocalCompleto, V.nmFilial, V.nmLocal From vwestLocal V (NoLock)"
                                 " Where V.flDesativado = 0 And V.flTombamento = 0 And Exists (Select 1 From estUsuarioLocal UL (NoLock)"
                                 " Where UL.idLocal = V.idLocal And UL.idUsuario = :idUsuario)"
                                 " Union Select V.idLocal, V.nmLocalCompleto, V.nmFilial, V.nmLocal From vwestLocal V (NoLock) Where V.idLocal = :idLocalAtual"
                                 " Order By nmFilial, nmLocal"));
        ql.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
        ql.bind(QStringLiteral(":idLocalAtual"), local);
        PreencheCbb(cbbLocal, ql, QStringLiteral("idLocal"), QStringLiteral("nmLocalCompleto"), local);
    } catch (...) {
        // The flag is reset before rethrowing, so a failed fill does not leave cbbItem's handler
        // silenced.
        m_carregando = false;
        throw;
    }
    m_carregando = false;
    AtualizaTitulo();
}

void TfrmCadEstoqueLocal2::AtualizaTitulo()
{
    const QString local = cbbLocal->currentIndex() >= 0 ? cbbLocal->currentText() : QString();
    // The title becomes, for example, "Cadastro Estoque Local - <location text>", or the bare
    // title when no location is selected.
    setWindowTitle(local.isEmpty() ? kTitulo : kTitulo + QStringLiteral(" - ") + local);
}

// ---------- list

void TfrmCadEstoqueLocal2::MontaQry(bool PreencherCampos)
{
    TFiltros filtros;
    // These conditions always apply: asset locations and locations the user is not linked to never
    // appear, whatever the list filters.
    filtros.Sempre(QStringLiteral("L.flTombamento = 0 And Exists (Select 1 From estUsuarioLocal UL (NoLock) Where UL.idLocal = IL.idLocal"
                                  " And UL.idUsuario = :idUsuarioLocal)"),
                   {{QStringLiteral(":idUsuarioLocal"), Geral().idUsuario}});
    filtros.Sempre(CondicaoItemVisivel(), ValoresVisibilidade());
    if (chkSomenteAtivos->isChecked())
        filtros.NaLista(QStringLiteral("IL.flDesativado = 0"));
    if (idItemFiltro > 0)
        filtros.NaLista(QStringLiteral("IL.idItem = :idItemFiltro"), {{QStringLiteral(":idItemFiltro"), idItemFiltro}});
    if (idLocalFiltro > 0)
        filtros.NaLista(QStringLiteral("IL.idLocal = :idLocalFiltro"), {{QStringLiteral(":idLocalFiltro"), idLocalFiltro}});
    // The purchase-entry restriction only applies together with a location filter;
    // SomenteCompraEntrada alone changes nothing.
    if (idLocalFiltro > 0 && SomenteCompraEntrada)
        filtros.NaLista(QStringLiteral("I.flPermiteCompraEntrada = 1"));
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("IL.idItemLocal, IL.idItem, IL.idLocal, IL.cdBarras, IL.qtAtual, IL.qtIdeal, IL.qtSeguranca, IL.qtReposicao, IL.qtTeto,"
                                  " IL.qtDiasCompra, IL.qtDiasPrazo, IL.qtRedutor, IL.VlPercentualVenda, IL.vlCompra, IL.vlVenda, IL.vlLocacao, IL.flDesativado,"
                                  " IL.vlCompra * IL.qtAtual As ttAtual, I.nmItem, I.cdTombamento, I.flTombamento, I.flSemContagem, %1 As nmLocalCompleto")
                       .arg(kLocalCompleto),
                   QStringLiteral("estItemLocal IL (NoLock) Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                                  " Inner Join estLocal L (NoLock) On L.idLocal = IL.idLocal Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"),
                   QStringLiteral("IL.idItemLocal"), QStringLiteral("I.nmItem, nmLocalCompleto"), filtros, 25);
}

TFiltro TfrmCadEstoqueLocal2::FiltroLocaliza() const
{
    const QString campo = CampoLocaliza();
    // A barcode must match exactly, after trimming.
    if (campo == QLatin1String("IL.cdBarras"))
        return LocalizaIgual(campo, edtTextoLocaliza->text().trimmed());
    // Location search is a containment match on the "branch - location" text, the same expression
    // the list shows as nmLocalCompleto.
    if (campo == QLatin1String("Local"))
        return LocalizaContem(kLocalCompleto, edtTextoLocaliza->text());
    return TfrmCad_SP2::FiltroLocaliza();
}

void TfrmCadEstoqueLocal2::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmItem"), QStringLiteral("Item"), 200, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocalCompleto"), QStringLiteral("Local"), 190, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("qtAtual"), QStringLiteral("Qtd. Atual"), 80, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("cdBarras"), QStringLiteral("cd. Barras"), 80, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTombamento"), QStringLiteral("Cód. Tombamento"), 100, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("qtReposicao"), QStringLiteral("Qtd. Reposição"), 80, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("qtIdeal"), QStringLiteral("Qtd. Ideal"), 80, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("qtTeto"), QStringLiteral("Qtd. Teto"), 80, DBG, TSemFormato);
    AdicionaColuna(QStringLiteral("vlCompra"), QStringLiteral("Vl. Compra"), 80, DBG, TFloatColumn);
    AdicionaColuna(QStringLiteral("vlVenda"), QStringLiteral("Vl. Venda"), 80, DBG, TFloatColumn);
    AdicionaColuna(QStringLiteral("vlLocacao"), QStringLiteral("vl. Locação"), 80, DBG, TFloatColumn);
    AdicionaColuna(QStringLiteral("flDesativado"), QStringLiteral("Desativado"), 80, DBG, TBooleanColumn);
    Inventario::AjustaColunas(DBG, this);
}

// ---------- data tab

TfrmCadEstoqueLocal2::InfoItem TfrmCadEstoqueLocal2::Info(int idItem) const
{
    InfoItem inf;
    TQuery q(QStringLiteral("Select flTombamento, flSemContagem, cdTombamento, vlCompra, vlVenda From estItem (NoLock) Where idItem = :idItem"));
    q.bind(QStringLiteral(":idItem"), idItem);
    q.open();
    // An unknown key, such as 0 from an empty combo, leaves every field at InfoItem's defaults.
    if (!q.eof()) {
        inf.tombamento = q.field(QStringLiteral("flTombamento")).asBoolean();
        inf.semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
        inf.cdTombamento = q.field(QStringLiteral("cdTombamento")).asString();
        inf.vlCompra = q.field(QStringLiteral("vlCompra")).asFloat();
        inf.vlVenda = q.field(QStringLiteral("vlVenda")).asFloat();
    }
    return inf;
}

void TfrmCadEstoqueLocal2::AjustaQuantidades()
{
    const InfoItem inf = Info(TGeral::CbbChave(cbbItem));
    edtItemTombamento->setText(inf.tombamento ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    edtCdTombamento->setText(inf.tombamento ? inf.cdTombamento : QString());
    // The label is hidden first, so moving from a "Sem Contagem" item to another one removes it.
    lblSemContagem->hide();
    if (inf.tombamento) {
        SomenteLeitura(edtQtAtual, true);
        SomenteLeitura(edtQtIdeal, true);
        // a loaded record shows what it holds (an asset has 1 in one place only, 0 elsewhere)
        if (Op() == TOperacao::i) {
            edtQtAtual->SetValor(1);
            edtQtIdeal->SetValor(1);
        }
    } else if (inf.semContagem) {
        SomenteLeitura(edtQtAtual, true);
        SomenteLeitura(edtQtIdeal, true);
        // A "Sem Contagem" item is forced to 0 and 0 in every operation, including on a loaded
        // record.
        edtQtAtual->SetValor(0);
        edtQtIdeal->SetValor(0);
        lblSemContagem->show();
    } else if (Op() == TOperacao::i) {
        SomenteLeitura(edtQtAtual, false);
        SomenteLeitura(edtQtIdeal, false);
    } else {
        // the current quantity changes only through movements
        SomenteLeitura(edtQtAtual, true);
        // The safety stock field is never locked by this method; only the current and ideal
        // quantities are.
        SomenteLeitura(edtQtIdeal, false);
    }
}

void TfrmCadEstoqueLocal2::cbbItemChange()
{
    // Only an insert takes the catalogue's purchase and sale values as defaults. An existing
    // record keeps its own prices when the item combo changes.
    if (Op() == TOperacao::i) {
        const InfoItem inf = Info(TGeral::CbbChave(cbbItem));
        edtVlCompra->SetValor(inf.vlCompra);
        edtVlVenda->SetValor(inf.vlVenda);
    }
    AjustaQuantidades();
}

void TfrmCadEstoqueLocal2::HabilitaEscolhas()
{
    // The item and location identify the record and are checked for duplicates only on insert, so
    // they can be changed only while inserting.
    const bool livre = Op() == TOperacao::i;
    cbbItem->setEnabled(livre);
    btnItem->setEnabled(livre);
    cbbLocal->setEnabled(livre);
    btnLocal->setEnabled(livre);
}

void TfrmCadEstoqueLocal2::SetFields()
{
    if (QRY->isEmpty())
        return;
    auto f = [this](const char *n) { return QRY->field(QString::fromLatin1(n)); };
    ChaveID = int(f("idItemLocal").asInteger());
    // The pickers are rebuilt before the values are set, so the combos contain this record's item
    // and location even when these are hidden or inactive.
    MontaPickers(int(f("idItem").asInteger()), int(f("idLocal").asInteger()));
    edtCdBarras->setText(f("cdBarras").asString());
    edtQtAtual->SetValor(int(f("qtAtual").asInteger()));
    edtQtIdeal->SetValor(int(f("qtIdeal").asInteger()));
    edtQtSeguranca->SetValor(int(f("qtSeguranca").asInteger()));
    edtVlCompra->SetValor(f("vlCompra").asFloat());
    edtVlVenda->SetValor(f("vlVenda").asFloat());
    edtVlLocacao->SetValor(f("vlLocacao").asFloat());
    edtTtAtual->setText(Formatos::Valor(f("ttAtual").asFloat()));
    chkDesativado->setChecked(f("flDesativado").asBoolean());
    // Called after the quantities are loaded. Since the operation is not an insert, it only
    // applies the locks and keeps the stored values, except for "Sem Contagem" items, which are
    // forced to 0.
    AjustaQuantidades();
    HabilitaEscolhas();
}

void TfrmCadEstoqueLocal2::Foco()
{
    // On update the item and location combos are disabled, so focus goes to the purchase value.
    if (Op() == TOperacao::u)
        edtVlCompra->setFocus();
    else
        cbbItem->setFocus();
}

void TfrmCadEstoqueLocal2::tbtIncluiClick()
{
    TfrmCad_SP2::tbtIncluiClick();
    // NaoInclui means the base class did not start an insert, so the pickers and defaults stay as
    // they were.
    if (NaoInclui)
        return;
    MontaPickers(0, idLocalFiltro);
    // Called explicitly because m_carregando kept the combo's signal from running it while
    // MontaPickers filled the list.
    cbbItemChange();
    HabilitaEscolhas();
}

void TfrmCadEstoqueLocal2::tbtAlteraClick()
{
    TfrmCad_SP2::tbtAlteraClick();
    if (!NaoAltera)
        Foco();
}

void TfrmCadEstoqueLocal2::tbtCancelaClick()
{
    TfrmCad_SP2::tbtCancelaClick();
    HabilitaEscolhas();
}

// ---------- writes

void TfrmCadEstoqueLocal2::Parametros(TStoredProc &sp)
{
    // Shared by the insert and update procedures; each caller sets the barcode and, for update,
    // the key beforehand.
    sp.setParam(QStringLiteral("@qtAtual"), edtQtAtual->Valor());
    sp.setParam(QStringLiteral("@qtIdeal"), edtQtIdeal->Valor());
    sp.setParam(QStringLiteral("@vlCompra"), edtVlCompra->Valor());
    sp.setParam(QStringLiteral("@vlVenda"), edtVlVenda->Valor());
    sp.setParam(QStringLiteral("@qtSeguranca"), edtQtSeguranca->Valor());
    sp.setParam(QStringLiteral("@idItem"), TGeral::CbbChave(cbbItem));
    sp.setParam(QStringLiteral("@idLocal"), TGeral::CbbChave(cbbLocal));
    sp.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
    sp.setParam(QStringLiteral("@vlLocacao"), edtVlLocacao->Valor());
}

bool TfrmCadEstoqueLocal2::Valida()
{
    const std::pair<TFloatEdt *, const char *> valores[] = {
        {edtVlCompra, "O valor de compra não pode ser negativo."},
        {edtVlVenda, "O valor de venda não pode ser negativo."},
        {edtVlLocacao, "O valor de locação não pode ser negativo."}};
    // The three values are checked in order, and the first negative one is refused with focus on
    // its field.
    for (const auto &[campo, mensagem] : valores)
        if (campo->Valor() < 0)
            return Recusa(campo, QString::fromUtf8(mensagem));
    // The remaining checks concern a new item/location pair and the opening record, so an update
    // skips them.
    if (Op() != TOperacao::i)
        return true;
    const int item = TGeral::CbbChave(cbbItem), local = TGeral::CbbChave(cbbLocal);
    // Volte gives a null value when no row exists, so a non-null id means this item is already
    // registered in this location.
    if (!Geral().Volte(QStringLiteral("Select idItemLocal From estItemLocal (NoLock) Where idItem = :idItem And idLocal = :idLocal"),
                       QStringLiteral("idItemLocal"), SqlParams{{QStringLiteral(":idItem"), item}, {QStringLiteral(":idLocal"), local}})
             .isNull())
        return Recusa(cbbItem, QStringLiteral("O item já foi cadastrado neste local. Não é possível gravar mais de uma vez."));
    const InfoItem inf = Info(item);
    // For an asset item, any item local holding 1 or more of the same asset code or the same item
    // refuses the insert.
    if (inf.tombamento
        && Geral().Volte(QStringLiteral("Select count(*) Qtd From vwItemLocal (NoLock) Where qtAtual >= 1 And (cdTombamento = :codigo Or idItem = :idItem)"),
                         QStringLiteral("Qtd"), SqlParams{{QStringLiteral(":codigo"), inf.cdTombamento}, {QStringLiteral(":idItem"), item}}, 0)
                   .toInt()
               > 0)
        return Recusa(cbbItem, QStringLiteral("Não é permitido cadastrar novamente este item, pois ele já existe em outro local com estoque 1."));
    // SetInsert records an opening movement, so a missing opening movement type is refused before
    // anything is written.
    if (TipoMovimentoAbertura().isNull())
        return Recusa(nullptr, MensagemSemTipoAbertura());
    return true;
}

void TfrmCadEstoqueLocal2::SetInsert()
{
    // The quantities are adjusted again just before the write, so an asset is saved with 1 and 1
    // and a "Sem Contagem" item with 0 and 0.
    AjustaQuantidades();
    // The barcode goes as null on insert, and the value stored for it is read back after the
    // commit.
    SPI.setParam(QStringLiteral("@cdBarras"), VarNull());
    Parametros(SPI);
    // the item local and its opening record are saved together, or neither
    TTransacao t;
    t.exec(SPI);
    if (SPI.retorno() == -1)
        return;   // rolled back; the window reports it from SPI
    const int novo = SPI.param(QStringLiteral("@idItemLocal")).toInt();
    // The opening record gets the new key, the current quantity and the purchase value under the
    // same transaction t.
    RegistraAbertura({novo, edtQtAtual->Valor(), edtVlCompra->Valor(), QStringLiteral("Cadastro inicial de item"), {}, {}});
    t.commit();
    ChaveID = novo;
    // The barcode is read back after the commit because the insert sent none. A missing row leaves
    // the field empty.
    edtCdBarras->setText(Geral()
                             .Volte(QStringLiteral("Select cdBarras From estItemLocal (NoLock) Where idItemLocal = :id"), QStringLiteral("cdBarras"),
                                    SqlParams{{QStringLiteral(":id"), ChaveID}}, QString())
                             .toString());
}

void TfrmCadEstoqueLocal2::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idItemLocal"), ChaveID);
    // The read-only barcode field is sent back as shown.
    SPU.setParam(QStringLiteral("@cdBarras"), edtCdBarras->text());
    Parametros(SPU);
    SPU.execProc();
}

void TfrmCadEstoqueLocal2::SetDelete()
{
    SPD.setParam(QStringLiteral("@idItemLocal"), ChaveID);
    SPD.execProc();
}

// ---------- lookups

void TfrmCadEstoqueLocal2::btnItemClick()
{
    auto *frm = new TfrmCadCatalogo();
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    frm->Secundaria = true;
    frm->setPosicao(origem.x(), origem.y());
    // The catalogue opens as a secondary modal dialog offset 25 pixels from this window's corner.
    // It is deleted before its choice is used.
    const int r = frm->exec();
    delete frm;
    if (r != ModalResult::OK)
        return;
    // The chosen key comes back through Geral().Coringa. It is passed as the current item so
    // MontaPickers lists and selects it, and the currently selected location is kept.
    const int item = Geral().Coringa.toInt();
    MontaPickers(item, TGeral::CbbChave(cbbLocal));
    // Called explicitly because m_carregando kept the change signal from running it during
    // MontaPickers.
    cbbItemChange();
}

void TfrmCadEstoqueLocal2::btnLocalClick()
{
    auto *frm = new TfrmCadLocal();
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    frm->Secundaria = true;
    // The location dialog is limited to the user's own locations through idUsuarioFiltro.
    frm->idUsuarioFiltro = Geral().idUsuario;
    frm->setPosicao(origem.x(), origem.y());
    const int r = frm->exec();
    // The deactivated flag is read before the dialog is deleted, and only when the user confirmed.
    const bool desativado = r == ModalResult::OK && frm->chkDesativado->isChecked();
    delete frm;
    if (r != ModalResult::OK)
        return;
    if (desativado) {
        Geral().MSG_OK(QStringLiteral("Local desativado!"), false);
        return;
    }
    // Only a location already in the combo can be selected. A key not found there (i = -1) leaves
    // the selection as it was, without a message.
    const int i = cbbLocal->findData(Geral().Coringa.toInt());
    if (i >= 0)
        cbbLocal->setCurrentIndex(i);
}
