/*
 * Implements the transfer form. It fills the source picker with the user's active, non-tombamento
 * locations, the destination picker with every such location, and the item picker with the
 * source's items whose type belongs to one of the user's groups. Changing the source rebuilds the
 * item list, and changing the item shows its stock and unit through MostraItem, which LeItemLocal
 * feeds. The look-up buttons open registration windows as secondary modal windows and read the
 * chosen key from Geral().Coringa. Transferir checks the choice against the database, calls one
 * stored procedure inside a transaction, and on success resets the form with Limpa.
 */
#include "inventory/transferencias/Transferencia.h"
#include "framework/CampoComBotao.h"
#include "app/Database.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/NumericEdits.h"
#include "inventory/locais/CadEstoqueLocal2.h"
#include "inventory/locais/CadLocal.h"
#include "inventory/Visibilidade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// All three pickers share a minimum width of 380 so that their rows line up in the form.
QComboBox *picker(QWidget *pai, const char *nome)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setMinimumWidth(380);
    return c;
}
}

TfrmTransferencia::TfrmTransferencia(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Transferência"));
    Permissoes::setTag(this, CodigoJanela);
    auto *v = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Transferência de itens"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    v->addWidget(titulo);
    v->addWidget(new QLabel(QStringLiteral("Selecione os locais de saída e de entrada e o item a transferir"), this));

    auto *form = new QFormLayout;
    cbbLocalSaida = picker(this, "cbbLocalSaida");
    cbbLocalEntrada = picker(this, "cbbLocalEntrada");
    cbbItem = picker(this, "cbbItem");
    btnLocalSaida = CampoComBotao::Botao(this, "btnLocalSaida");
    btnLocalEntrada = CampoComBotao::Botao(this, "btnLocalEntrada");
    btnItem = CampoComBotao::Botao(this, "btnItem");
    form->addRow(QStringLiteral("Local de saída do item"), CampoComBotao::Linha(this, cbbLocalSaida, btnLocalSaida));
    form->addRow(QStringLiteral("Local de entrada do item"), CampoComBotao::Linha(this, cbbLocalEntrada, btnLocalEntrada));
    form->addRow(QStringLiteral("Item"), CampoComBotao::Linha(this, cbbItem, btnItem));
    lblEstoque = new QLabel(this);
    lblEstoque->setObjectName(QStringLiteral("lblEstoque"));
    form->addRow(QStringLiteral("Estoque no local de saída do item:"), lblEstoque);
    edtData = new QLineEdit(this);
    edtData->setObjectName(QStringLiteral("edtData"));
    // Shows the server date only for display. The saved movement reads DataServidor() again when
    // it is saved, not this text.
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(120);
    form->addRow(QStringLiteral("Data"), edtData);
    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(250);
    form->addRow(QStringLiteral("Descrição do movimento"), edtDescricao);
    edtQuantidade = new TIntegerEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMaximumWidth(120);
    lblUnidade = new QLabel(QStringLiteral("Qtd. Em Unidade Medida(UN)"), this);
    lblUnidade->setObjectName(QStringLiteral("lblUnidade"));
    form->addRow(lblUnidade, edtQuantidade);
    v->addLayout(form);
    auto *h = new QHBoxLayout;
    h->addStretch();
    btnTransferir = new QPushButton(QStringLiteral("Transferir"), this);
    btnTransferir->setObjectName(QStringLiteral("btnTransferir"));
    h->addWidget(btnTransferir);
    v->addLayout(h);
    v->addStretch();

    connect(btnTransferir, &QPushButton::clicked, this, &TfrmTransferencia::btnTransferirClick);
    connect(btnLocalSaida, &QToolButton::clicked, this, &TfrmTransferencia::btnLocalSaidaClick);
    connect(btnLocalEntrada, &QToolButton::clicked, this, &TfrmTransferencia::btnLocalEntradaClick);
    connect(btnItem, &QToolButton::clicked, this, &TfrmTransferencia::btnItemClick);
    // Rebuilding the items also resets the item display, because MontaItens ends with
    // MostraItem(0).
    connect(cbbLocalSaida, &QComboBox::currentIndexChanged, this, [this] { MontaItens(); });
    connect(cbbItem, &QComboBox::currentIndexChanged, this, [this] {
        m_idItemLocalLookup = 0;
        MostraItem(TGeral::CbbChave(cbbItem));
    });

    // MontaLocais has to run first, because Limpa selects the first entries and MontaItens reads
    // the key of the source picker.
    MontaLocais();
    Limpa();
}

// Only the source is restricted to the user's locations through estUsuarioLocal, while any active
// non-tombamento location can receive. Both lists are sorted by branch and then by location name.
void TfrmTransferencia::MontaLocais()
{
    TQuery s(QStringLiteral("Select V.idLocal, V.nmLocalCompleto From vwestLocal V (NoLock)"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = V.idLocal"
                            " Where UL.idUsuario = :idUsuario And V.flDesativado = 0 And V.flTombamento = 0 Order By V.nmFilial, V.nmLocal"));
    s.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    Inventario::PreencheCbb(cbbLocalSaida, s, QStringLiteral("idLocal"), QStringLiteral("nmLocalCompleto"), 0,
                            QStringLiteral("--SELECIONE UM LOCAL DE SAÍDA"));
    TQuery e(QStringLiteral("Select V.idLocal, V.nmLocalCompleto From vwestLocal V (NoLock)"
                            " Where V.flDesativado = 0 And V.flTombamento = 0 Order By V.nmFilial, V.nmLocal"));
    Inventario::PreencheCbb(cbbLocalEntrada, e, QStringLiteral("idLocal"), QStringLiteral("nmLocalCompleto"), 0,
                            QStringLiteral("--SELECIONE UM LOCAL DE ENTRADA"));
}

void TfrmTransferencia::MontaItens()
{
    // For a tombamento item, the code is appended to the name. ISNULL turns a missing code into an
    // empty string, so the label becomes "name - " instead of null.
    TQuery q(QStringLiteral("Select IL.idItemLocal, Case When I.flTombamento = 1 Then CONCAT(I.nmItem, ' - ', ISNULL(I.cdTombamento, ''))"
                            " Else I.nmItem End As nmItem"
                            " From estItemLocal IL (NoLock) Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                            " Where IL.idLocal = :idLocal And IL.flDesativado = 0 And I.flDesativado = 0"
                            " And Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
                            " Where GTI.idTipoItem = I.idTipoItem And SUG.idPessoa = :idUsuario)"
                            " Order By nmItem"));
    // While the source picker sits on its prompt entry, this binds a key of 0 or less.
    q.bind(QStringLiteral(":idLocal"), TGeral::CbbChave(cbbLocalSaida));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    Inventario::PreencheCbb(cbbItem, q, QStringLiteral("idItemLocal"), QStringLiteral("nmItem"), 0, QStringLiteral("--SELECIONE UM ITEM --"));
    // A new item list cancels any look-up choice and clears the stock and unit display.
    m_idItemLocalLookup = 0;
    MostraItem(0);
}

// Returns a result with achado false when the key is 0 or less or when no row exists, and callers
// check achado before using the other fields.
TfrmTransferencia::TItemLocal TfrmTransferencia::LeItemLocal(int idItemLocal) const
{
    TItemLocal r;
    if (idItemLocal <= 0)
        return r;
    TQuery q(QStringLiteral("Select idItemLocal, idItem, qtAtual, qtReposicao, flTombamento, vlCompra, vlCatalogo, nmUnidade, sgUnidade"
                            " From vwItemLocal (NoLock) Where idItemLocal = :id"));
    q.bind(QStringLiteral(":id"), idItemLocal);
    q.open();
    if (q.eof())
        return r;
    r.achado = true;
    r.idItemLocal = int(q.field(QStringLiteral("idItemLocal")).asInteger());
    r.idItem = int(q.field(QStringLiteral("idItem")).asInteger());
    r.qtAtual = int(q.field(QStringLiteral("qtAtual")).asInteger());
    r.qtReposicao = int(q.field(QStringLiteral("qtReposicao")).asInteger());
    r.tombamento = q.field(QStringLiteral("flTombamento")).asBoolean();
    r.vlCompra = q.field(QStringLiteral("vlCompra")).asFloat();
    r.vlCatalogo = q.field(QStringLiteral("vlCatalogo")).asFloat();
    // Builds the unit caption from name and symbol, for example nmUnidade "Caixa" and sgUnidade
    // "CX" give "Caixa(CX)".
    r.unidade = QStringLiteral("%1(%2)").arg(q.field(QStringLiteral("nmUnidade")).asString(), q.field(QStringLiteral("sgUnidade")).asString());
    return r;
}

void TfrmTransferencia::MostraItem(int idItemLocal)
{
    const TItemLocal il = LeItemLocal(idItemLocal);
    // Unlocks the quantity first, so that moving from a tombamento item to an ordinary item does
    // not leave the field read-only.
    edtQuantidade->setReadOnly(false);
    if (!il.achado) {
        lblEstoque->clear();
        lblUnidade->setText(QStringLiteral("Qtd. Em Unidade Medida(UN)"));
        return;
    }
    lblEstoque->setText(QString::number(il.qtAtual));
    lblUnidade->setText(QStringLiteral("Qtd. Em ") + il.unidade);
    if (il.tombamento) {
        // A tombamento item always moves as a single unit, so its quantity is set to 1 and locked.
        edtQuantidade->SetValor(1);
        edtQuantidade->setReadOnly(true);
    }
}

void TfrmTransferencia::Limpa()
{
    // Skips empty pickers, because an empty picker has no entry 0.
    for (QComboBox *c : {cbbLocalSaida, cbbLocalEntrada})
        if (c->count() > 0)
            c->setCurrentIndex(0);
    // This is called directly because, when the source picker was already on entry 0, the line
    // above does not change the index and no signal rebuilds the items.
    MontaItens();
    edtQuantidade->SetValor(1);
    edtData->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    edtDescricao->clear();
}

void TfrmTransferencia::btnTransferirClick()
{
    auto &g = Geral();
    if (TGeral::CbbChave(cbbLocalSaida) <= 0) {
        g.MSG_OK(QStringLiteral("O Local de Saída deve ser Informado."));
        cbbLocalSaida->setFocus();
        return;
    }
    if (TGeral::CbbChave(cbbLocalEntrada) <= 0) {
        g.MSG_OK(QStringLiteral("O Local de Entrada deve ser Informado."));
        cbbLocalEntrada->setFocus();
        return;
    }
    // an empty source would otherwise only ever say that no item was chosen
    if (cbbItem->count() <= 1) {
        g.MSG_OK(QStringLiteral("O local de saída não possui itens cadastrados.\rNão é possível fazer esta transferência."));
        return;
    }
    const int idItemLocal = TGeral::CbbChave(cbbItem);
    if (idItemLocal <= 0) {
        g.MSG_OK(QStringLiteral("O Item deve ser Informado."));
        cbbItem->setFocus();
        return;
    }
    const int qt = edtQuantidade->Valor();
    if (qt <= 0) {
        g.MSG_OK(QStringLiteral("A Quantidade deve ser maior que 0."));
        edtQuantidade->setFocus();
        return;
    }
    // The item is read again at save time rather than taken from the label, so the stock and the
    // prices are current. If the row has disappeared, the method returns without a message.
    const TItemLocal origem = LeItemLocal(idItemLocal);
    if (!origem.achado)
        return;
    // Looks up the same item in the destination location.
    TQuery d(QStringLiteral("Select idItemLocal, qtAtual From estItemLocal (NoLock) Where idItem = :idItem And idLocal = :idLocal"));
    d.bind(QStringLiteral(":idItem"), origem.idItem);
    d.bind(QStringLiteral(":idLocal"), TGeral::CbbChave(cbbLocalEntrada));
    d.open();
    // A tombamento item may go where it has no row or where its quantity is 0 or less. An ordinary
    // item needs an existing row at the destination.
    if (origem.tombamento) {
        if (!d.eof() && d.field(QStringLiteral("qtAtual")).asInteger() > 0) {
            g.MSG_OK(QStringLiteral("O item já existe no local de entrada e está com a quantidade maior que zero, portanto não é possível fazer esta transferência."));
            return;
        }
    } else if (d.eof()) {
        g.MSG_OK(QStringLiteral("O item selecionado não está cadastrado no local de entrada.\rNão é possível fazer esta transferência."));
        return;
    }
    if (origem.qtAtual < qt) {
        g.MSG_OK(QStringLiteral("Quantidade em estoque insuficiente no local de saída. Não é possível gravar esta transferência."));
        return;
    }
    if (!origem.tombamento && origem.vlCompra <= 0) {
        g.MSG_OK(QStringLiteral("O valor de COMPRA do item NO LOCAL é zero. Efetue a atualização do valor."));
        return;
    }
    if (origem.vlCatalogo <= 0) {
        g.MSG_OK(QStringLiteral("O valor de COMPRA do item NO CATÁLOGO é zero. Efetue a atualização do valor."));
        return;
    }
    // Asks for confirmation when the remaining stock would fall to the reorder point or below. For
    // example, qtAtual 10, qt 7 and qtReposicao 3 leave 3, and 3 >= 3 asks. Tombamento items are
    // never asked.
    if (!origem.tombamento && origem.qtReposicao >= origem.qtAtual - qt
        && g.MSG_SIM_NAO(QStringLiteral("Com este movimento o item atingirá o ponto de reposição no local de saída.\r\rDeseja gravar esta transferência?"))
               != MsgResult::Yes)
        return;

    // On an exception, the error text is shown and the method returns before Limpa, so the user's
    // entries stay in the form for another try.
    try {
        TTransacao t;
        TStoredProc sp(nullptr, QStringLiteral("SPIestMovimentoTransferencia"));
        // For example, vlCompra 12.5 and qt 4 give 50.0, which is sent as both vlMovimento and
        // vlCompraRateio. A tombamento item skipped the purchase-value check, so its value can be
        // 0 here.
        const double valor = origem.vlCompra * qt;
        sp.setParam(QStringLiteral("@dtMovimento"), g.DataServidor());
        sp.setParam(QStringLiteral("@dsMovimento"), edtDescricao->text().trimmed());
        sp.setParam(QStringLiteral("@qtMovimento"), qt);
        sp.setParam(QStringLiteral("@vlMovimento"), valor);
        sp.setParam(QStringLiteral("@cdDocumento"), QVariant());
        sp.setParam(QStringLiteral("@idItemLocal"), idItemLocal);
        // This is type 50, the same value that kPendente selects. With idMovimentoConfirma left
        // null, the movement shows as pending in the side bar until it is accepted.
        sp.setParam(QStringLiteral("@idTipoMovimento"), TipoTransferenciaSaida);
        sp.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
        sp.setParam(QStringLiteral("@idLocalTransferencia"), TGeral::CbbChave(cbbLocalEntrada));
        sp.setParam(QStringLiteral("@idOS"), QVariant());
        sp.setParam(QStringLiteral("@idMovimentoConfirma"), QVariant());
        sp.setParam(QStringLiteral("@AlteraEstoqueLocal"), true);
        sp.setParam(QStringLiteral("@vlCompraRateio"), valor);
        t.exige(sp, QStringLiteral("A transferência não foi gravada."));
        t.commit();
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("Houve um erro ao tentar transferir o item.\r") + QString::fromUtf8(e.what()), true);
        return;
    }
    g.MSG_OK(QStringLiteral("Trasferência cadastrada com sucesso."));
    Limpa();
}

void TfrmTransferencia::btnLocalSaidaClick()
{
    // idUsuarioFiltro limits the look-up to the user's locations, in line with the source picker.
    // The window is deleted before Coringa is read, so the choice has to come from Geral().Coringa
    // and not from the window.
    auto *frm = new TfrmCadLocal();
    frm->Secundaria = true;
    frm->idUsuarioFiltro = Geral().idUsuario;
    const int r = frm->exec();
    delete frm;
    if (r == ModalResult::OK) {
        // findData returns -1 for a location the picker does not offer, for example a deactivated
        // or tombamento location, and the picker is then left unchanged.
        const int i = cbbLocalSaida->findData(Geral().Coringa.toInt());
        if (i >= 0)
            cbbLocalSaida->setCurrentIndex(i);
    }
}

void TfrmTransferencia::btnLocalEntradaClick()
{
    // No user filter is set here, because any location can be a destination.
    auto *frm = new TfrmCadLocal();
    frm->Secundaria = true;
    const int r = frm->exec();
    delete frm;
    if (r == ModalResult::OK) {
        const int i = cbbLocalEntrada->findData(Geral().Coringa.toInt());
        if (i >= 0)
            cbbLocalEntrada->setCurrentIndex(i);
    }
}

void TfrmTransferencia::btnItemClick()
{
    // The look-up is limited to the source location, so it cannot open before a source is chosen.
    if (TGeral::CbbChave(cbbLocalSaida) <= 0) {
        Geral().MSG_OK(QStringLiteral("O Local de Saída deve ser Informado."));
        return;
    }
    auto *frm = new TfrmCadEstoqueLocal2();
    frm->Secundaria = true;
    frm->idLocalFiltro = TGeral::CbbChave(cbbLocalSaida);
    frm->setWindowTitle(QStringLiteral("Cadastro Estoque Local - ") + cbbLocalSaida->currentText());
    const int r = frm->exec();
    delete frm;
    if (r != ModalResult::OK)
        return;
    const int escolhido = Geral().Coringa.toInt();
    const int i = cbbItem->findData(escolhido);
    if (i >= 0) {
        cbbItem->setCurrentIndex(i);
        return;
    }
    // not offered in the picker: only its unit and stock are shown, the item stays unselected
    cbbItem->setCurrentIndex(0);
    m_idItemLocalLookup = escolhido;
    MostraItem(escolhido);
}
