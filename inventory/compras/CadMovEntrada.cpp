#include "inventory/compras/CadMovEntrada.h"
#include "framework/CampoComBotao.h"
#include "app/Database.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "framework/Cad.h"
#include "framework/Dialogos.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"
#include "inventory/movimentos/CadMovimento.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Dinheiro(qint64 centavos) { return Formatos::Numero(centavos / 100.0, 2, true); }

QToolButton *Escolha(QWidget *pai, QLineEdit *e, const char *nome, const QString &dica)
{
    e->setReadOnly(true);
    e->setPlaceholderText(dica);
    return CampoComBotao::Botao(pai, nome);
}

const QString kDescricao = QStringLiteral("Compra - Entrada Múltipla");
const QString kErroGeral = QStringLiteral("ERRO GERAL AO GERAR OS MOVIMENTOS!");
}

TfrmCadMovEntrada::TfrmCadMovEntrada(QWidget *owner) : TfrmSimples(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Movimento COMPRA - ENTRADA"));
    Permissoes::setTag(this, CodigoJanela);
    resize(900, 580);
    auto *v = new QVBoxLayout(this);
    auto *f = new QFormLayout;
    v->addLayout(f);
    edtLocal = new QLineEdit(this);
    edtLocal->setObjectName(QStringLiteral("edtLocal"));
    btnLocal = Escolha(this, edtLocal, "btnLocal", QStringLiteral("Clique Para Escolher o Local..."));
    f->addRow(QStringLiteral("Local*"), CampoComBotao::Linha(this, edtLocal, btnLocal));
    edtData = Layout::Edit(f, QStringLiteral("Data"), "edtData");
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(120);
    edtDocumento = Layout::Edit(f, QStringLiteral("Cód. Documento"), "edtDocumento", 20);
    edtItem = new QLineEdit(this);
    edtItem->setObjectName(QStringLiteral("edtItem"));
    btnItem = Escolha(this, edtItem, "btnItem", QStringLiteral("Clique Para Escolher o Item..."));
    f->addRow(QStringLiteral("Item*"), CampoComBotao::Linha(this, edtItem, btnItem));
    edtCdBarras = Layout::Edit(f, QStringLiteral("Cód. de Barras"), "edtCdBarras");
    edtCdBarras->setReadOnly(true);
    edtCdBarras->setMaximumWidth(160);
    edtQuantidade = new TIntegerEdt(this);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setMaximumWidth(120);
    lblQuantidade = new QLabel(QStringLiteral("Qtd. Em Unidade Medida(UN)*"), this);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    f->addRow(lblQuantidade, edtQuantidade);
    edtValorUnitario = new TFloatEdt(this);
    edtValorUnitario->setObjectName(QStringLiteral("edtValorUnitario"));
    edtValorUnitario->setMaximumWidth(160);
    f->addRow(QStringLiteral("Valor Unitário*"), edtValorUnitario);
    edtValorTotal = new TFloatEdt(this);
    edtValorTotal->setObjectName(QStringLiteral("edtValorTotal"));
    edtValorTotal->setMaximumWidth(160);
    edtValorTotal->setReadOnly(true);
    f->addRow(QStringLiteral("Valor Total"), edtValorTotal);

    auto *hb = new QHBoxLayout;
    btnIncluir = Layout::Botao(this, "btnIncluir", QStringLiteral("Incluir"));
    btnExcluir = Layout::Botao(this, "btnExcluir", QStringLiteral("Excluir "));
    hb->addWidget(btnIncluir);
    hb->addWidget(btnExcluir);
    hb->addStretch();
    lblTotalNota = new QLabel(this);
    lblTotalNota->setObjectName(QStringLiteral("lblTotalNota"));
    QFont negrito = lblTotalNota->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    lblTotalNota->setFont(negrito);
    lblTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotalNota->setMinimumWidth(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("Total Nota : R$ 9.999.999.999,99")));
    hb->addWidget(lblTotalNota);
    v->addLayout(hb);

    grdItens = new QTableWidget(0, 9, this);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Cód. de Barras"), QStringLiteral("Item"), QStringLiteral("Qtd"), QStringLiteral("Vl. Unitário"),
                                         QStringLiteral("Vl. Total"), QStringLiteral("Documento"), QStringLiteral("Sem Contagem"), QStringLiteral("Cód. Item"),
                                         QStringLiteral("Centro Distribuição")});
    grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdItens->setColumnWidth(cBarras, 120);
    grdItens->setColumnWidth(cItem, 280);
    v->addWidget(grdItens, 2);

    auto *anexos = new QGroupBox(QStringLiteral("Anexo"), this);
    auto *va = new QVBoxLayout(anexos);
    auto *ha = new QHBoxLayout;
    btnAnexar = Layout::Botao(anexos, "btnAnexar", QStringLiteral("Anexar"));
    btnExcluirAnexo = Layout::Botao(anexos, "btnExcluirAnexo", QStringLiteral("Excluir Anexo"));
    ha->addWidget(btnAnexar);
    ha->addWidget(btnExcluirAnexo);
    ha->addStretch();
    va->addLayout(ha);
    grdAnexos = new QTableWidget(0, 2, anexos);
    grdAnexos->setObjectName(QStringLiteral("grdAnexos"));
    grdAnexos->setHorizontalHeaderLabels({QStringLiteral("Nome do Anexo"), QStringLiteral("Tamanho")});
    grdAnexos->setColumnWidth(0, 360);
    grdAnexos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnexos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAnexos->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAnexos->setMaximumHeight(64);
    va->addWidget(grdAnexos);
    v->addWidget(anexos);

    auto *hf = new QHBoxLayout;
    hf->addStretch();
    btnConcluir = Layout::Botao(this, "btnConcluir", QStringLiteral("Concluir Cadastro de Compra"));
    btnCancelar = Layout::Botao(this, "btnCancelar", QStringLiteral("Cancelar o Cadastro de Compra"));
    hf->addWidget(btnConcluir);
    hf->addWidget(btnCancelar);
    v->addLayout(hf);

    connect(btnLocal, &QToolButton::clicked, this, [this] { Protegido([this] { btnLocalClick(); }); });
    connect(btnItem, &QToolButton::clicked, this, [this] { Protegido([this] { btnItemClick(); }); });
    connect(btnIncluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnIncluirClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(btnAnexar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAnexarClick(); }); });
    connect(btnExcluirAnexo, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirAnexoClick(); }); });
    connect(btnConcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnConcluirClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { close(); });
    connect(edtQuantidade, &QLineEdit::editingFinished, this, [this] { Recalcula(); });
    connect(edtValorUnitario, &QLineEdit::editingFinished, this, [this] { Recalcula(); });

    edtData->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
    MostraTotal();
}

TfrmCadMovEntrada::~TfrmCadMovEntrada() = default;

QString TfrmCadMovEntrada::SqlLocais()
{
    return QStringLiteral("Select V.idLocal, CONCAT(V.nmLocal, ' / ', V.nmFilial) As nmLocalFilial, V.flCentroDistribuicao From vwestLocal V (NoLock)"
                          " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = V.idLocal"
                          " Where UL.idUsuario = :idUsuario And V.flDesativado = 0 Order By V.nmFilial, V.nmLocal");
}

QString TfrmCadMovEntrada::SqlItens()
{
    return QStringLiteral(
        "Select IL.idItemLocal, IL.idItem, IL.nmItem, IL.cdBarras, IL.flSemContagem, IL.nmUnidade, IL.sgUnidade From vwItemLocal IL (NoLock)"
        " Where IL.idLocal = :idLocal And IL.flDesativado = 0 And IL.ItemDesativado = 0 And IL.flTombamento = 0"
        " And Not Exists (Select 1 From estTipoMovimentoBloqueiaItem B (NoLock) Where B.idTipoMovimento = 3 And B.idItem = IL.idItem)"
        " And Exists (Select 1 From estGrupoTipoItem GTI (NoLock) Inner Join segUsuarioGrupo SUG (NoLock) On SUG.idGrupo = GTI.idGrupo"
        " Where GTI.idTipoItem = IL.idTipoItem And SUG.idPessoa = :idUsuario)"
        " Order By IL.nmItem");
}

// ---------- choices

bool TfrmCadMovEntrada::DefineLocal(int idLocal)
{
    TQuery q(QString(SqlLocais()).replace(QStringLiteral(" Order By"), QStringLiteral(" And V.idLocal = :idLocal Order By")));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":idLocal"), idLocal);
    q.open();
    if (q.eof())
        return false;
    if (m_local.id != idLocal)
        LimpaItem();
    m_local.id = idLocal;
    m_local.centroDistribuicao = q.field(QStringLiteral("flCentroDistribuicao")).asBoolean();
    edtLocal->setText(q.field(QStringLiteral("nmLocalFilial")).asString());
    edtDocumento->setFocus();
    return true;
}

bool TfrmCadMovEntrada::DefineItem(int idItemLocal)
{
    if (m_local.id <= 0)
        return false;
    TQuery q(QString(SqlItens()).replace(QStringLiteral(" Order By"), QStringLiteral(" And IL.idItemLocal = :id Order By")));
    q.bind(QStringLiteral(":idLocal"), m_local.id);
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":id"), idItemLocal);
    q.open();
    if (q.eof())
        return false;
    m_item.idItemLocal = idItemLocal;
    m_item.idItem = int(q.field(QStringLiteral("idItem")).asInteger());
    m_item.nome = q.field(QStringLiteral("nmItem")).asString().toUpper();
    m_item.cdBarras = q.field(QStringLiteral("cdBarras")).asString();
    m_item.semContagem = q.field(QStringLiteral("flSemContagem")).asBoolean();
    m_item.unidade = QStringLiteral("%1(%2)").arg(q.field(QStringLiteral("nmUnidade")).asString(), q.field(QStringLiteral("sgUnidade")).asString());
    edtItem->setText(m_item.nome);
    edtCdBarras->setText(m_item.cdBarras);
    lblQuantidade->setText(QStringLiteral("Qtd. Em ") + m_item.unidade);
    edtQuantidade->setFocus();
    return true;
}

void TfrmCadMovEntrada::btnLocalClick()
{
    if (!m_linhas.isEmpty())
        return;
    auto *frm = new TfrmMontaListBox(this);
    frm->lblTitulo->setText(QStringLiteral("SELECIONE O LOCAL"));
    frm->flFilterQry = true;
    frm->CampoChave = QStringLiteral("idLocal");
    frm->CampoString = QStringLiteral("nmLocalFilial");
    frm->qryDados->setSql(SqlLocais());
    frm->qryDados->bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    frm->MontaListBox();
    if (frm->exec() == ModalResult::OK)
        DefineLocal(int(frm->qryDados->field(QStringLiteral("idLocal")).asInteger()));
}

void TfrmCadMovEntrada::btnItemClick()
{
    if (m_local.id <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha um Local para Filtrar os Itens!"));
        return;
    }
    auto *frm = new TfrmMontaListBox(this);
    frm->lblTitulo->setText(QStringLiteral("SELECIONE O ITEM"));
    frm->flFilterQry = true;
    frm->CampoChave = QStringLiteral("idItemLocal");
    frm->CampoString = QStringLiteral("nmItem");
    frm->qryDados->setSql(SqlItens());
    frm->qryDados->bind(QStringLiteral(":idLocal"), m_local.id);
    frm->qryDados->bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    frm->MontaListBox();
    if (frm->exec() == ModalResult::OK)
        DefineItem(int(frm->qryDados->field(QStringLiteral("idItemLocal")).asInteger()));
}

// ---------- lines

void TfrmCadMovEntrada::Recalcula()
{
    const qint64 unitario = qRound64(edtValorUnitario->Valor() * 100.0);
    edtValorTotal->SetValor(edtQuantidade->Valor() * unitario / 100.0);
}

void TfrmCadMovEntrada::MostraTotal() { lblTotalNota->setText(QStringLiteral("Total Nota : R$ ") + Dinheiro(m_totalCentavos)); }

void TfrmCadMovEntrada::AtualizaLocalEditavel() { btnLocal->setEnabled(m_linhas.isEmpty()); }

void TfrmCadMovEntrada::LimpaItem()
{
    m_item = Item();
    edtItem->clear();
    edtCdBarras->clear();
    edtQuantidade->Clear();
    edtValorUnitario->Clear();
    edtValorTotal->Clear();
    lblQuantidade->setText(QStringLiteral("Qtd. Em Unidade Medida(UN)*"));
}

void TfrmCadMovEntrada::btnIncluirClick()
{
    auto &g = Geral();
    if (m_local.id <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Local!"));
        return;
    }
    if (m_item.idItemLocal <= 0) {
        g.MSG_OK(QStringLiteral("Escolha o Item!"));
        return;
    }
    if (edtQuantidade->Valor() <= 0) {
        g.MSG_OK(QStringLiteral("Informe a Qtd.!"));
        edtQuantidade->setFocus();
        return;
    }
    const qint64 unitario = qRound64(edtValorUnitario->Valor() * 100.0);
    if (unitario <= 0) {
        g.MSG_OK(QStringLiteral("Informe o Valor Unitário!"));
        edtValorUnitario->setFocus();
        return;
    }
    Linha l;
    l.idItemLocal = m_item.idItemLocal;
    l.idItem = m_item.idItem;
    l.qt = edtQuantidade->Valor();
    l.unitarioCentavos = unitario;
    l.totalCentavos = l.qt * unitario;
    l.semContagem = m_item.semContagem;
    l.centroDistribuicao = m_local.centroDistribuicao;
    l.documento = edtDocumento->text().trimmed();
    const int r = grdItens->rowCount();
    grdItens->insertRow(r);
    const QStringList textos{m_item.cdBarras,
                             m_item.nome,
                             QString::number(l.qt),
                             Dinheiro(l.unitarioCentavos),
                             Dinheiro(l.totalCentavos),
                             l.documento,
                             l.semContagem ? QStringLiteral("S") : QStringLiteral("N"),
                             QString::number(l.idItem),
                             l.centroDistribuicao ? QStringLiteral("S") : QStringLiteral("N")};
    for (int c = 0; c < textos.size(); ++c) {
        auto *it = new QTableWidgetItem(textos.at(c));
        if (c == cBarras) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
            it->setData(Qt::UserRole, l.idItemLocal);
        }
        if (c == cQtd || c == cUnitario || c == cTotal)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdItens->setItem(r, c, it);
    }
    m_linhas.append(l);
    m_totalCentavos += l.totalCentavos;
    MostraTotal();
    LimpaItem();
    AtualizaLocalEditavel();
    btnItem->setFocus();
}

void TfrmCadMovEntrada::btnExcluirClick()
{
    for (int r = grdItens->rowCount() - 1; r >= 0; --r) {
        if (grdItens->item(r, cBarras)->checkState() != Qt::Checked)
            continue;
        m_totalCentavos -= m_linhas.at(r).totalCentavos;
        m_linhas.removeAt(r);
        grdItens->removeRow(r);
    }
    MostraTotal();
    AtualizaLocalEditavel();
}

// ---------- the attachment

QString TfrmCadMovEntrada::AnexoPendente() const
{
    return grdAnexos->rowCount() > 0 ? grdAnexos->item(0, 0)->data(Qt::UserRole).toString() : QString();
}

void TfrmCadMovEntrada::DescartaAnexo(const QString &nome)
{
    const int usos = Geral()
                         .Volte(QStringLiteral("Select Count(*) As Qtd From estArquivoMovimento (NoLock) Where nmArquivo = :nm"), QStringLiteral("Qtd"),
                                SqlParams{{QStringLiteral(":nm"), nome}}, 0)
                         .toInt();
    if (usos == 0 && !TfrmCadMovimento::Armazenamento().AWS_S3_DeletarArquivo(TfrmCadMovimento::Bucket, TfrmCadMovimento::Prefixo + nome))
        throw std::runtime_error("Não foi possível excluir o arquivo do armazenamento.");
}

void TfrmCadMovEntrada::btnAnexarClick()
{
    auto &g = Geral();
    if (grdAnexos->rowCount() > 0) {
        g.MSG_OK(QStringLiteral("Só é permitido um anexo! Remova o atual para adicionar outro."));
        return;
    }
    const QString arquivo = g.Dialogos().openFileName(QStringLiteral("Abrir arquivo de retorno"), QString(), QString());
    if (arquivo.isEmpty())
        return;
    const QString nome = Arquivos::NomeArmazenado(Arquivos::CarimboAnexoServidor(), arquivo);
    const QString tamanho = Arquivos::FormatarTamanhoDeArquivo(Arquivos::TamanhoDoArquivo(arquivo));
    btnAnexar->setEnabled(false);
    btnExcluirAnexo->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString erro;
    bool enviado = false;
    try {
        enviado = TfrmCadMovimento::Armazenamento().AWS_S3_EnviarArquivo(TfrmCadMovimento::Bucket, arquivo, TfrmCadMovimento::Prefixo + nome);
        if (!enviado)
            erro = QStringLiteral("Não foi possível anexar o arquivo ") + arquivo;
    } catch (const std::exception &e) {
        erro = QStringLiteral("Falha ao anexar arquivos!\r") + QString::fromUtf8(e.what());
    }
    QApplication::restoreOverrideCursor();
    btnAnexar->setEnabled(true);
    btnExcluirAnexo->setEnabled(true);
    if (!erro.isEmpty()) {
        g.MSG_OK(erro, true);
        return;
    }
    grdAnexos->insertRow(0);
    auto *n = new QTableWidgetItem(Arquivos::NomeSemCarimbo(nome));
    n->setData(Qt::UserRole, nome);
    grdAnexos->setItem(0, 0, n);
    grdAnexos->setItem(0, 1, new QTableWidgetItem(tamanho));
    g.MSG_OK(QStringLiteral("Arquivo Salvo com Sucesso!"));
}

void TfrmCadMovEntrada::btnExcluirAnexoClick()
{
    auto &g = Geral();
    const int r = grdAnexos->currentRow();
    if (r < 0 || grdAnexos->selectedItems().isEmpty()) {
        g.MSG_OK(QStringLiteral("Selecione o Anexo que deseja excluir!"));
        return;
    }
    if (g.MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir o anexo selecionado?")) != MsgResult::Yes)
        return;
    try {
        DescartaAnexo(grdAnexos->item(r, 0)->data(Qt::UserRole).toString());
    } catch (const std::exception &e) {
        g.MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        return;
    }
    grdAnexos->removeRow(r);
    g.MSG_OK(QStringLiteral("Arquivo excluído com sucesso!"));
}

// An invoice never concluded takes its uploaded file with it.
void TfrmCadMovEntrada::FormClose()
{
    const QString nome = AnexoPendente();
    if (nome.isEmpty())
        return;
    try {
        DescartaAnexo(nome);
    } catch (const std::exception &) {
        // a storage that cannot be reached keeps the orphan; the window still closes
    }
    grdAnexos->setRowCount(0);
}

// ---------- concluding

void TfrmCadMovEntrada::btnConcluirClick()
{
    auto &g = Geral();
    if (m_linhas.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Itens Informados!"));
        return;
    }
    const QString anexo = AnexoPendente().trimmed();
    if (anexo.isEmpty()) {
        g.MSG_OK(QStringLiteral("Sem Anexo Informado!"));
        return;
    }
    const QString tamanho = grdAnexos->item(0, 1)->text();
    try {
        TTransacao t;
        const QDateTime agora = g.DataServidor();
        for (const Linha &l : std::as_const(m_linhas)) {
            const double unitario = l.unitarioCentavos / 100.0;
            TStoredProc m(nullptr, QStringLiteral("SPIestMovimento4"));
            m.setParam(QStringLiteral("@dtMovimento"), agora);
            m.setParam(QStringLiteral("@qtMovimento"), l.qt);
            m.setParam(QStringLiteral("@dsMovimento"), kDescricao);
            m.setParam(QStringLiteral("@cdDocumento"), l.documento.isEmpty() ? QVariant() : QVariant(l.documento));
            m.setParam(QStringLiteral("@vlMovimento"), l.totalCentavos / 100.0);
            m.setParam(QStringLiteral("@idItemLocal"), l.idItemLocal);
            m.setParam(QStringLiteral("@idTipoMovimento"), TipoCompraEntrada);
            m.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
            m.setParam(QStringLiteral("@idLocalTransferencia"), QVariant());
            m.setParam(QStringLiteral("@idOS"), QVariant());
            m.setParam(QStringLiteral("@idMovimentoConfirma"), QVariant());
            m.setParam(QStringLiteral("@AlteraEstoqueLocal"), !l.semContagem);
            m.setParam(QStringLiteral("@flAlteraValorItemLocal"), true);
            m.setParam(QStringLiteral("@vlAlteracaoItemLocal"), unitario);
            t.exige(m, kErroGeral);

            TStoredProc v(nullptr, QStringLiteral("SPUestItemLocalValor"));
            v.setParam(QStringLiteral("@idItemLocal"), l.idItemLocal);
            v.setParam(QStringLiteral("@valor"), unitario);
            v.setParam(QStringLiteral("@Tipo"), 1);
            t.exige(v, kErroGeral);

            // the catalog price follows the purchases of the distribution centres
            if (l.centroDistribuicao) {
                TStoredProc c(nullptr, QStringLiteral("SPUestItemValor"));
                c.setParam(QStringLiteral("@idItem"), l.idItem);
                c.setParam(QStringLiteral("@valor"), unitario);
                c.setParam(QStringLiteral("@Tipo"), 1);
                t.exige(c, kErroGeral);
            }

            TStoredProc a(nullptr, QStringLiteral("SPIestArquivoMovimento"));
            a.setParam(QStringLiteral("@idMovimento"), m.param(QStringLiteral("@idMovimento")));
            a.setParam(QStringLiteral("@nmArquivo"), anexo);
            a.setParam(QStringLiteral("@dsTamanho"), tamanho);
            a.setParam(QStringLiteral("@idUsuario"), g.idUsuario);
            a.setParam(QStringLiteral("@dtEnviado"), agora);
            t.exige(a, kErroGeral);
        }
        if (!t.commit())
            throw DbError(kErroGeral);
    } catch (const std::exception &e) {
        const QString causa = QString::fromUtf8(e.what());
        g.MSG_OK(causa == kErroGeral ? kErroGeral : kErroGeral + QStringLiteral("\r\r") + causa, true);
        return;
    }
    // the file now belongs to the movements: clearing the window keeps it
    grdAnexos->setRowCount(0);
    g.MSG_OK(QStringLiteral("Movimentos de Entrada Gravada com Sucesso!"));
    Limpa();
}

void TfrmCadMovEntrada::Limpa()
{
    m_local = Local();
    edtLocal->clear();
    LimpaItem();
    edtDocumento->clear();
    m_linhas.clear();
    grdItens->setRowCount(0);
    grdAnexos->setRowCount(0);
    m_totalCentavos = 0;
    MostraTotal();
    AtualizaLocalEditavel();
}
