#include "inventory/compras/CadMovimentoCorrecao.h"
#include "framework/CampoComBotao.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "framework/Cad.h"
#include "framework/Dialogos.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "inventory/compras/CadMovEntrada.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *Escolha(QWidget *pai, QLineEdit *e, const char *nome, const QString &dica)
{
    e->setReadOnly(true);
    e->setPlaceholderText(dica);
    return CampoComBotao::Botao(pai, nome);
}

const QString kErroGeral = QStringLiteral("ERRO GERAL AO GERAR OS MOVIMENTOS!");
// the movement window's refusal of an exit beyond the stock
const QString kSemEstoque = QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento.");

// A refusal the user must read as it is (not under the general error).
struct Recusa : std::runtime_error {
    using std::runtime_error::runtime_error;
};
}

TfrmCadMovimentoCorrecao::TfrmCadMovimentoCorrecao(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Movimentos a Serem Realizados"));
    Permissoes::setTag(this, CodigoJanela);
    resize(860, 600);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    edtLocal = new QLineEdit(this);
    edtLocal->setObjectName(QStringLiteral("edtLocal"));
    btnLocal = Escolha(this, edtLocal, "btnLocal", QStringLiteral("Clique Para Escolher o Local..."));
    f->addRow(QStringLiteral("Local*"), CampoComBotao::Linha(this, edtLocal, btnLocal));
    edtItem = new QLineEdit(this);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    btnItem = Escolha(this, edtItem, "btnItem", QStringLiteral("Clique Para Escolher o Item..."));
    f->addRow(QStringLiteral("Item*"), CampoComBotao::Linha(this, edtItem, btnItem));
    cbbTipoMovimento = new QComboBox(this);
    cbbTipoMovimento->setObjectName(QStringLiteral("cbbTipoMovimento"));
    f->addRow(QStringLiteral("Tipo de Movimento"), cbbTipoMovimento);
    edtQuantidade = new TIntegerEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMaximumWidth(120);
    f->addRow(QStringLiteral("Qtd. Em Unidade Medida(UN)*"), edtQuantidade);
    edtValor = new TFloatEdt(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setMaximumWidth(160);
    f->addRow(QStringLiteral("Valor Unitário*"), edtValor);
    edtDocumento = Layout::Edit(f, QStringLiteral("Cód. Documento"), "edtDocumento", 20);
    chkAlterarValor = Layout::Check(this, "chkAlterarValor", QStringLiteral("Alterar Valor do Item Local"));
    f->addRow(QString(), chkAlterarValor);
    // the batch's description goes after a fixed prefix in a 250-character column
    edtDescricao = Layout::Edit(f, QStringLiteral("Descrição do Movimento"), "edtDescricao", 200);
    btnIncluir = Layout::Botao(this, "btnIncluir", QStringLiteral("&Incluir"));
    v->addWidget(btnIncluir, 0, Qt::AlignLeft);

    grdItens = new QTableWidget(0, 9, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Local"), QStringLiteral("Item"), QStringLiteral("Tipo Movimento"), QStringLiteral("Qtd"),
                                         QStringLiteral("Vl. Unitário"), QStringLiteral("Documento"), QStringLiteral("Sem Contagem"), QString(),
                                         QStringLiteral("Alterar Valor")});
    grdItens->setColumnHidden(cIdTipo, true);
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->setSelectionMode(QAbstractItemView::SingleSelection);
    grdItens->setColumnWidth(cLocal, 200);
    grdItens->setColumnWidth(cItem, 240);
    grdItens->setColumnWidth(cTipo, 200);
    v->addWidget(grdItens, 1);
    v->addWidget(new QLabel(QStringLiteral("Selecione o Item Deseja e Presione a tecla 'DELETE' para remover o Item da Lista"), this));
    auto *hb = new QHBoxLayout;
    hb->addStretch();
    btnOK = Layout::Botao(this, "btnOK", QStringLiteral("OK"));
    btnCancelar = Layout::Botao(this, "btnCancelar", QStringLiteral("Cancelar"));
    hb->addWidget(btnOK);
    hb->addWidget(btnCancelar);
    v->addLayout(hb);

    connect(btnLocal, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalClick(); }); });
    connect(btnItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnItemClick(); }); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirClick(); }); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Protegido([this] { btnOKClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { close(); });
    MontaTipos();
}

void TfrmCadMovimentoCorrecao::MontaTipos()
{
    TQuery q(QStringLiteral("Select idTipoMovimento, CONCAT(nmMovimento, ' - ', Case When flEntrada = 1 Then 'Entrada' Else 'Saída' End) As nmTipo,"
                            " flEntrada From estTipoMovimento (NoLock) Where flExibeTelaCorrecao = 1 Order By nmTipo"));
    cbbTipoMovimento->clear();
    for (q.open(); !q.eof(); q.next())
        cbbTipoMovimento->addItem(q.field(QStringLiteral("nmTipo")).asString(),
                                  QVariantList{int(q.field(QStringLiteral("idTipoMovimento")).asInteger()), q.field(QStringLiteral("flEntrada")).asBoolean()});
    cbbTipoMovimento->setCurrentIndex(cbbTipoMovimento->count() > 0 ? 0 : -1);
}

bool TfrmCadMovimentoCorrecao::DefineLocal(int idLocal)
{
    TQuery q(QString(TfrmCadMovEntrada::SqlLocais()).replace(QStringLiteral(" Order By"), QStringLiteral(" And V.idLocal = :idLocal Order By")));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":idLocal"), idLocal);
    q.open();
    if (q.eof())
        return false;
    if (m_local != idLocal)
        LimpaItem();
    m_local = idLocal;
    m_nomeLocal = q.field(QStringLiteral("nmLocalFilial")).asString();
    edtLocal->setText(m_nomeLocal);
    return true;
}

bool TfrmCadMovimentoCorrecao::DefineItem(int idItemLocal)
{
    if (m_local <= 0)
        return false;
    TQuery q(QString(TfrmCadMovEntrada::SqlItens()).replace(QStringLiteral(" Order By"), QStringLiteral(" And IL.idItemLocal = :id Order By")));
    q.bind(QStringLiteral(":idLocal"), m_local);
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":id"), idItemLocal);
    q.open();
    if (q.eof())
        return false;
    m_itemLocal = idItemLocal;
    m_semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
    edtItem->setText(q.field(QStringLiteral("nmItem")).asString().toUpper());
    return true;
}

void TfrmCadMovimentoCorrecao::btnLocalClick()
{
    auto *frm = new TfrmMontaListBox(this);
    frm->lblTitulo->setText(QStringLiteral("SELECIONE O LOCAL"));
    frm->flFilterQry = true;
    frm->CampoChave = QStringLiteral("idLocal");
    frm->CampoString = QStringLiteral("nmLocalFilial");
    frm->qryDados->setSql(TfrmCadMovEntrada::SqlLocais());
    frm->qryDados->bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    frm->MontaListBox();
    if (frm->exec() == ModalResult::OK)
        DefineLocal(int(frm->qryDados->field(QStringLiteral("idLocal")).asInteger()));
}

void TfrmCadMovimentoCorrecao::btnItemClick()
{
    if (m_local <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha um Local para Filtrar os Itens!"));
        return;
    }
    auto *frm = new TfrmMontaListBox(this);
    frm->lblTitulo->setText(QStringLiteral("SELECIONE O ITEM"));
    frm->flFilterQry = true;
    frm->CampoChave = QStringLiteral("idItemLocal");
    frm->CampoString = QStringLiteral("nmItem");
    frm->qryDados->setSql(TfrmCadMovEntrada::SqlItens());
    frm->qryDados->bind(QStringLiteral(":idLocal"), m_local);
    frm->qryDados->bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    frm->MontaListBox();
    if (frm->exec() == ModalResult::OK)
        DefineItem(int(frm->qryDados->field(QStringLiteral("idItemLocal")).asInteger()));
}

void TfrmCadMovimentoCorrecao::LimpaItem()
{
    m_itemLocal = 0;
    m_semContagem = false;
    edtItem->clear();
    edtQuantidade->Clear();
    edtValor->Clear();
    edtDocumento->clear();
}

void TfrmCadMovimentoCorrecao::btnIncluirClick()
{
    auto &g = Geral();
    if (m_local <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Local!"));
        return;
    }
    if (m_itemLocal <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Item!"));
        return;
    }
    if (edtQuantidade->Valor() <= 0) {
        g.MSG_OK(QStringLiteral("Informe a Qtd.!"));
        edtQuantidade->setFocus();
        return;
    }
    const qint64 valor = qRound64(edtValor->Valor() * 100.0);
    if (valor <= 0) {
        g.MSG_OK(QStringLiteral("Informe o Valor Unitário!"));
        edtValor->setFocus();
        return;
    }
    if (cbbTipoMovimento->currentIndex() < 0) {
        g.MSG_OK(QStringLiteral("Escolha o Tipo de Movimento!"));
        return;
    }
    const QVariantList tipo = cbbTipoMovimento->currentData().toList();
    Linha l;
    l.idItemLocal = m_itemLocal;
    l.idTipo = tipo.value(0).toInt();
    l.entrada = tipo.value(1).toBool();
    l.qt = edtQuantidade->Valor();
    l.valorCentavos = valor;
    l.semContagem = m_semContagem;
    l.alterarValor = chkAlterarValor->isChecked();
    l.documento = edtDocumento->text().trimmed();
    l.texto = edtItem->text();
    const int r = grdItens->rowCount();
    grdItens->insertRow(r);
    const QStringList textos{m_nomeLocal,
                             edtItem->text(),
                             cbbTipoMovimento->currentText(),
                             QString::number(l.qt),
                             Formatos::Numero(valor / 100.0, 2, true),
                             l.documento,
                             l.semContagem ? QStringLiteral("S") : QStringLiteral("N"),
                             QString::number(l.idTipo),
                             l.alterarValor ? QStringLiteral("S") : QStringLiteral("N")};
    for (int c = 0; c < textos.size(); ++c) {
        auto *it = new QTableWidgetItem(textos.at(c));
        if (c == cLocal)
            it->setData(Qt::UserRole, l.idItemLocal);
        grdItens->setItem(r, c, it);
    }
    m_linhas.append(l);
    const QString local = m_nomeLocal;
    const int idLocal = m_local;
    LimpaItem();
    m_local = idLocal;
    m_nomeLocal = local;
}

void TfrmCadMovimentoCorrecao::RemoveSelecionada()
{
    const int r = grdItens->currentRow();
    if (r < 0 || r >= m_linhas.size())
        return;
    m_linhas.removeAt(r);
    grdItens->removeRow(r);
}

bool TfrmCadMovimentoCorrecao::FormKeyDown(QKeyEvent *event)
{
    // Delete in a text box edits the text; anywhere else it takes the selected line out
    if (event->key() == Qt::Key_Delete && !qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
        RemoveSelecionada();
        return true;
    }
    return false;
}

void TfrmCadMovimentoCorrecao::btnOKClick()
{
    auto &g = Geral();
    if (m_linhas.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Itens Informados!"));
        return;
    }
    const QString descricao = QStringLiteral("Correções - Entrada Múltipla - ") + edtDescricao->text().trimmed();
    int linha = 0;
    try {
        TTransacao t;
        const QDateTime agora = g.DataServidor();
        for (; linha < m_linhas.size(); ++linha) {
            const Linha &l = m_linhas.at(linha);
            // the stock as it is now, inside this transaction, after the batch's earlier lines
            if (!l.entrada && !l.semContagem) {
                TQuery q(QStringLiteral("Select qtAtual From estItemLocal Where idItemLocal = :id"));
                q.bind(QStringLiteral(":id"), l.idItemLocal);
                q.open();
                if (q.eof() || q.field(QStringLiteral("qtAtual")).asInteger() < l.qt)
                    throw Recusa(kSemEstoque.toStdString());
            }
            const double valor = l.valorCentavos / 100.0;
            TStoredProc m(nullptr, QStringLiteral("SPIestMovimento4"));
            m.setParam(QStringLiteral("@dtMovimento"), agora);
            m.setParam(QStringLiteral("@qtMovimento"), l.qt);
            m.setParam(QStringLiteral("@dsMovimento"), descricao);
            m.setParam(QStringLiteral("@cdDocumento"), l.documento.isEmpty() ? QVariant() : QVariant(l.documento));
            m.setParam(QStringLiteral("@vlMovimento"), valor);
            m.setParam(QStringLiteral("@idItemLocal"), l.idItemLocal);
            m.setParam(QStringLiteral("@idTipoMovimento"), l.idTipo);
            m.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
            m.setParam(QStringLiteral("@idLocalTransferencia"), QVariant());
            m.setParam(QStringLiteral("@idOS"), QVariant());
            m.setParam(QStringLiteral("@idMovimentoConfirma"), QVariant());
            m.setParam(QStringLiteral("@AlteraEstoqueLocal"), !l.semContagem);
            m.setParam(QStringLiteral("@flAlteraValorItemLocal"), l.alterarValor);
            m.setParam(QStringLiteral("@vlAlteracaoItemLocal"), QVariant());
            t.exige(m, kErroGeral);
            if (l.alterarValor) {
                TStoredProc v(nullptr, QStringLiteral("SPUestItemLocalValor"));
                v.setParam(QStringLiteral("@idItemLocal"), l.idItemLocal);
                v.setParam(QStringLiteral("@valor"), valor / l.qt);
                v.setParam(QStringLiteral("@Tipo"), l.entrada ? 1 : 0);
                t.exige(v, kErroGeral);
            }
        }
        if (!t.commit())
            throw DbError(kErroGeral);
    } catch (const Recusa &e) {
        grdItens->selectRow(linha);
        g.MSG_OK(QString::fromUtf8(e.what()), true);
        return;
    } catch (const std::exception &e) {
        const QString causa = QString::fromUtf8(e.what());
        g.MSG_OK(causa == kErroGeral ? kErroGeral : kErroGeral + QStringLiteral("\r\r") + causa, true);
        return;
    }
    g.MSG_OK(QStringLiteral("Movimentos Gravados com Sucesso!"));
    m_linhas.clear();
    grdItens->setRowCount(0);
    m_local = 0;
    m_nomeLocal.clear();
    edtLocal->clear();
    LimpaItem();
    edtDescricao->clear();
    chkAlterarValor->setChecked(false);
    cbbTipoMovimento->setCurrentIndex(cbbTipoMovimento->count() > 0 ? 0 : -1);
}
