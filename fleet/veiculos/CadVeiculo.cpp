/*
 * Vehicle master-detail register: a searchable list of the vehicles the user may see, an edit page
 * with pick lists, and detail tabs for maintenance, observations and files. Showing a record goes
 * through SetFields, which reloads the pick lists and the detail lists. Saving runs Valida, then
 * SetInsert or SetUpdate within the base's save, then the storage cleanup in tbtGravaClick. A
 * fleet number is the fleet type's number followed by a per-type sequence, and both come from the
 * TipoFrota map that CarregaTiposFrota rebuilds. Each insert, update and deletion also writes a
 * before/after JSON audit row.
 */
#include "fleet/veiculos/CadVeiculo.h"
#include "framework/Destaque.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Permissoes.h"
#include "app/RegistroJanelas.h"
#include "app/Settings.h"
#include "documents/FileStorage.h"
#include "documents/FileUtils.h"
#include "fleet/registros/CadMarca.h"
#include "fleet/registros/CadModelo.h"
#include "fleet/registros/CadSubTipoFrota.h"
#include "fleet/registros/CadTipoFrota.h"
#include "fleet/registros/CadTipoVeiculo.h"
#include "fleet/veiculos/CadObservacao.h"
#include "fleet/veiculos/HistoricoVeiculo.h"
#include "fleet/veiculos/ListaFuncionarioAtivo.h"
#include "framework/Layout.h"
#include "framework/NumericEdits.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <type_traits>

using namespace Arquivos;

namespace {

// Display labels of the list's columns: the keys of the audit snapshots.
const std::pair<const char *, const char *> kRotulos[] = {
    {"idVeiculo", "idVeiculo"}, {"nnVeiculo", "Nome do Veículo"}, {"dsPlaca", "Placa"}, {"dsRenavam", "Renavam"}, {"dsChassi", "Chassi"},
    {"nnAnoFabricacao", "Ano de Fabricação"}, {"nnAnoModelo", "Ano do Modelo"}, {"dsTipoCombustivel", "Tipo de Combustível"}, {"dsCor", "Cor"},
    {"dsMotor", "Motor"}, {"dsEspecie", "Espécia"}, {"nmNacionalidade", "Nacionalidade"}, {"nmCategoriaPlaca", "Categoria da Placa"},
    {"idTipoVeiculo", "idTipoVeiculo"}, {"idTipoFrota", "idTipoFrota"}, {"idSubTipoFrota", "idSubTipoFrota"}, {"idMarca", "idMarca"},
    {"idModelo", "idModelo"}, {"idFilial", "idFilial"}, {"idEmpresa", "idEmpresa"}, {"idCidadePlaca", "idCidadePlaca"},
    {"flRastreado", "Rastreado"}, {"vlRastreamento", "Valor do Rastreamento"}, {"flPadronizado", "Padronizado"}, {"nmProprietario", "Proprietário"},
    {"flGravame", "SNG"}, {"cdSNGCPFCNPJ", "CPF/CNPJ SNG"}, {"nmFinanceira", "Financeira SNG"}, {"dsSNG", "Nº do gravame"}, {"dsStatus", "Status SNG"},
    {"vlLimiteCombustivel", "Limite de Combustível"}, {"vlVeiculo", "Valor"}, {"flInativo", "Inativo"}, {"dtInativo", "Data de Inativo"},
    {"dsInativo", "Descrição da Inativação"}, {"cdStatusVeiculo", "Cód. Status do Veículo"}, {"flTransferenciaTemporaria", "Transferência Temporária"},
    {"dtGravame", "Data do Gravame"}, {"dsPlotagem", "Plotagem"}, {"dsObservacao", "Observação"}, {"nnCRV", "Nº CRV"}, {"nnSegCRV", "Cód. Segurança CRV"},
    {"dtAquisicao", "Data de Aquisição"}, {"vlCompra", "Valor de Compra"}, {"cdNotaFiscal", "Nota Fiscal"}, {"cdCNPJ", "CNPJ"},
    {"cdTipoVeiculoFIPE", "cdTipoVeiculoFIPE"}, {"dsTipoVeiculoFIPE", "dsTipoVeiculoFIPE"}, {"cdMarcaFIPE", "cdMarcaFIPE"}, {"dsMarcaFIPE", "dsMarcaFIPE"},
    {"cdModeloFIPE", "cdModeloFIPE"}, {"dsModeloFIPE", "dsModeloFIPE"}, {"cdAnoCombustivelFIPE", "cdAnoCombustivelFIPE"},
    {"dsAnoCombustivelFIPE", "dsAnoCombustivelFIPE"}, {"cdMesReferenciaFIPE", "cdMesReferenciaFIPE"}, {"dsMesReferenciaFIPE", "dsMesReferenciaFIPE"},
    {"idFuncionarioCondutor", "idFuncionarioCondutor"}, {"nmTipoVeiculo", "Tipo de Veículo"}, {"nmTipoFrota", "Tipo de Frota"},
    {"nmSubTipoFrota", "SubTipo Frota"}, {"nmMarca", "Marca"}, {"nmModelo", "Modelo"}, {"nmFilial", "Filial"}, {"nmCidade", "Cidade"},
    {"Placa", "Placa"}, {"idArquivoVeiculo", "idArquivoDocumento"}, {"nmArquivo", "Arquivo Documento"}, {"nmFuncionario", "Funcionário Condutor"},
};

// Sums one vehicle's ledger postings over a fixed set of debit accounts. ISNULL turns "no
// postings" into 0, so CalculaCustos always receives a number.
const char *kCustos = "Select ISNULL((select SUM(vlLANCAMENTO) from dbTALMUR..tlmLANCAMENTO (NoLock) where idCONTADEBITO in (1, 85, 86, 276, 277, 308, 695, "
                      "711, 787, 795, 1003) and idVeiculo = :id), 0) as vl";

// Creates a combo owned by pai, named nome and filled with fixed items. The fixed lists passed in
// below begin with an empty item, so a record with no stored value shows blank.
QComboBox *lista(QWidget *pai, const char *nome, const QStringList &itens = {})
{
    auto *c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItems(itens);
    return c;
}

// Flat, read-only list: no expand decorations, no in-place editing, one column per title.
QTreeWidget *grade(QWidget *pai, const char *nome, const QStringList &titulos)
{
    auto *t = new QTreeWidget(pai);
    t->setObjectName(QLatin1String(nome));
    t->setRootIsDecorated(false);
    t->setHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return t;
}

// Reads a field of q as text with the surrounding spaces trimmed. SetFields and tbtHistoricoClick
// read their text values through this.
QString texto(const TQueryModel *q, const char *campo) { return q->field(QLatin1String(campo)).asString().trimmed(); }

// Selects the item that matches t without regard to case (MatchFixedString), so "diesel" selects
// "DIESEL". An unknown or empty value falls back to index 0, which is the blank item in the fixed
// lists.
void escolheTexto(QComboBox *c, const QString &t)
{
    const int i = c->findText(t.trimmed(), Qt::MatchFixedString);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// Builds a storage client from the ini settings and the temporary folder. Each call constructs a
// new one.
TArmazenamento armazenamento() { return TArmazenamento(StorageSettings::load(*Geral().Ini, Geral().PastaTemporaria)); }

// Turns a dd/MM/yyyy masked field into a datetime at midnight, or SQL null. Text that starts with
// two spaces, or is blank after trimming, counts as unfilled. A date that cannot exist, such as
// day 31 of February, also gives null.
QVariant dataDe(const QLineEdit *e)
{
    const QString t = e->text();
    if (t.startsWith(QLatin1String("  ")) || t.trimmed().isEmpty())
        return VarNull();
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : VarNull();
}

// Strict check used by Valida: an empty field, a partly typed one and a date that cannot exist all
// fail.
bool dataValida(const QLineEdit *e) { return QDate::fromString(e->text(), QStringLiteral("dd/MM/yyyy")).isValid(); }

}

// Builds every page and connects every handler. The constructor runs no queries of its own; the
// pick lists are filled by RetornaDados when a record is shown or an insert starts.
TfrmCadVeiculo::TfrmCadVeiculo(QWidget *owner) : TfrmCad_SPMestreDetalhe(owner, TVariante::Segunda)
{
    setWindowTitle(QStringLiteral("Cadastro de Veículo"));
    Permissoes::setTag(this, CodigoJanela);
    QtdAbasFixas = 2;
    SPI.setProcedureName(QStringLiteral("SPIfrtVeiculo"));
    SPU.setProcedureName(QStringLiteral("SPUfrtVeiculo"));
    SPD.setProcedureName(QStringLiteral("SPDfrtVeiculo"));
    // Each search option pairs the caption shown with the SQL column, which is stored as the
    // item's data. The aliases must match those in De(), because FiltroLocaliza puts the column
    // straight into the filter.
    const QList<std::pair<const char *, const char *>> busca{
        {"Placa", "V.dsPlaca"}, {"Número", "V.nnVeiculo"}, {"Tipo Frota", "TF.nmTipoFrota"}, {"Filial", "F.nmFilial"}, {"Regional", "R.nmRegional"},
        {"Chassi", "V.dsChassi"}, {"Ano Modelo", "V.nnAnoModelo"}, {"Ano Fabricação", "V.nnAnoFabricacao"}, {"SubTipo de Frota", "ST.nmSubTipoFrota"},
        {"Condutor", "FU.nmFuncionario"}};
    for (const auto &[t, e] : busca)
        cmbLocalizaPor->addItem(QString::fromUtf8(t), QLatin1String(e));
    // Starts ticked, so the list first opens with active vehicles only; MontaQry reads it each
    // time it builds the query.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");
    tbtHistorico = tlbCadastro->addAction(QStringLiteral("Histórico"));
    tbtHistorico->setObjectName(QStringLiteral("tbtHistorico"));
    // Runs under Protegido, like the other handlers that reach the database (see guarda below).
    connect(tbtHistorico, &QAction::triggered, this, [this] { Protegido([this] { tbtHistoricoClick(); }); });

    // ---- Veículo ----
    auto *g = new QGridLayout(tbsPrincipal);
    int linha = 0;
    // par puts a caption in grid column col*2 and its widget in col*2+1 of the current row, so col
    // 0 uses columns 0–1 and col 1 uses columns 2–3. linha is captured by reference, so each
    // ++linha moves later calls down one row.
    auto par = [&](int col, const QString &rotulo, QWidget *w, int span = 1) {
        g->addWidget(new QLabel(rotulo, tbsPrincipal), linha, col * 2);
        g->addWidget(w, linha, col * 2 + 1, 1, span);
    };
    // comBotao places a combo and a narrow "..." button in one row widget. b is a reference, so
    // the new button is stored in the member passed in, for example btnTipoVeiculo.
    auto comBotao = [&](QComboBox *c, QPushButton *&b, const char *nome) {
        auto *w = new QWidget(tbsPrincipal);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        c->setParent(w);
        b = new QPushButton(QStringLiteral("..."), w);
        b->setObjectName(QLatin1String(nome));
        b->setMaximumWidth(28);
        h->addWidget(c, 1);
        h->addWidget(b);
        return w;
    };
    edtNumero = Layout::Edit(tbsPrincipal, "edtNumero", 20);
    // The number is generated from the fleet type by cmbTipoFrotaChange and Valida, not typed.
    edtNumero->setReadOnly(true);
    edtPlaca = Layout::Edit(tbsPrincipal, "edtPlaca");
    // Mask: three letters converted to upper case, then four alphanumeric characters. "_" marks
    // positions not yet filled.
    edtPlaca->setInputMask(QStringLiteral(">AAANNNN;_"));
    par(0, QStringLiteral("Nº do Veículo"), edtNumero);
    par(1, QStringLiteral("Placa"), edtPlaca);
    lblStatus = new QLabel(QStringLiteral("Ativo"), tbsPrincipal);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // The status label sits in grid column 4, to the right of both pairs. SetFields replaces its
    // text from cdStatusVeiculo.
    g->addWidget(lblStatus, linha, 4);
    ++linha;
    edtRenavam = Layout::Edit(tbsPrincipal, "edtRenavam", 10);
    edtChassi = Layout::Edit(tbsPrincipal, "edtChassi", 20);
    par(0, QStringLiteral("Renavam"), edtRenavam);
    par(1, QStringLiteral("Chassi"), edtChassi);
    ++linha;
    edtAnoFabricacao = Layout::Edit(tbsPrincipal, "edtAnoFabricacao");
    // "9999" requires a four-digit year.
    edtAnoFabricacao->setInputMask(QStringLiteral("9999;_"));
    edtAnoModelo = Layout::Edit(tbsPrincipal, "edtAnoModelo");
    edtAnoModelo->setInputMask(QStringLiteral("9999;_"));
    par(0, QStringLiteral("Ano Fabricação"), edtAnoFabricacao);
    par(1, QStringLiteral("Ano Modelo"), edtAnoModelo);
    ++linha;
    cmbCombustivel = lista(tbsPrincipal, "cmbCombustivel", {QString(), "ÁLCOOL", "DIESEL", "GASOLINA", "GASOLINA/ÁLCOOL", "ELETRICO/FONTE EXTERNA"});
    cmbCor = lista(tbsPrincipal, "cmbCor", {QString(), "AMARELO", "AZUL", "BRANCA", "BEGE", "CINZA", "PRATA", "PRETA", "VERDE", "VERMELHA"});
    par(0, QStringLiteral("Combustível"), cmbCombustivel);
    par(1, QStringLiteral("Cor"), cmbCor);
    ++linha;
    edtMotor = Layout::Edit(tbsPrincipal, "edtMotor", 50);
    cmbEspecie = lista(tbsPrincipal, "cmbEspecie", {QString(), "CARGA", "ESPECIAL", "MISTO", "PASSAGEIRO"});
    par(0, QStringLiteral("Nº do Motor"), edtMotor);
    par(1, QStringLiteral("Espécie"), cmbEspecie);
    ++linha;
    cmbNacionalidade = lista(tbsPrincipal, "cmbNacionalidade", {QString(), "Nacional", "Importado"});
    cmbCategoriaPlaca = lista(tbsPrincipal, "cmbCategoriaPlaca", {QString(), "ALUGUEL", "PARTICULAR"});
    par(0, QStringLiteral("Nacionalidade"), cmbNacionalidade);
    par(1, QStringLiteral("Categoria da Placa"), cmbCategoriaPlaca);
    ++linha;
    cmbTipoVeiculo = lista(tbsPrincipal, "cmbTipoVeiculo");
    cmbTipoFrota = lista(tbsPrincipal, "cmbTipoFrota");
    par(0, QStringLiteral("Tipo de Veículo"), comBotao(cmbTipoVeiculo, btnTipoVeiculo, "btnTipoVeiculo"));
    par(1, QStringLiteral("Tipo de Frota"), comBotao(cmbTipoFrota, btnTipoFrota, "btnTipoFrota"));
    ++linha;
    cmbSubTipoFrota = lista(tbsPrincipal, "cmbSubTipoFrota");
    cmbMarca = lista(tbsPrincipal, "cmbMarca");
    par(0, QStringLiteral("SubTipo de Frota"), comBotao(cmbSubTipoFrota, btnSubTipoFrota, "btnSubTipoFrota"));
    par(1, QStringLiteral("Marca"), comBotao(cmbMarca, btnMarca, "btnMarca"));
    ++linha;
    cmbModelo = lista(tbsPrincipal, "cmbModelo");
    cmbRegiao = lista(tbsPrincipal, "cmbRegiao");
    par(0, QStringLiteral("Modelo"), comBotao(cmbModelo, btnModelo, "btnModelo"));
    par(1, QStringLiteral("Região"), cmbRegiao);
    ++linha;
    cmbFilial = lista(tbsPrincipal, "cmbFilial");
    cmbEmpresa = lista(tbsPrincipal, "cmbEmpresa");
    par(0, QStringLiteral("Filial"), cmbFilial);
    par(1, QStringLiteral("Empresa"), cmbEmpresa);
    ++linha;
    cmbCidade = lista(tbsPrincipal, "cmbCidade");
    edtCondutor = Layout::Edit(tbsPrincipal, "edtCondutor");
    // Read-only. The driver is set only through the "..." dialog (EscolheCondutor) and cleared
    // with "X", which keeps idFuncionarioCondutor in step with the name shown.
    edtCondutor->setReadOnly(true);
    {
        auto *w = new QWidget(tbsPrincipal);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtCondutor->setParent(w);
        btnLimpaCondutor = new QPushButton(QStringLiteral("X"), w);
        btnLimpaCondutor->setObjectName(QStringLiteral("btnLimpaCondutor"));
        btnLimpaCondutor->setMaximumWidth(28);
        btnCondutor = new QPushButton(QStringLiteral("..."), w);
        btnCondutor->setObjectName(QStringLiteral("btnCondutor"));
        btnCondutor->setMaximumWidth(28);
        h->addWidget(btnLimpaCondutor);
        h->addWidget(edtCondutor, 1);
        h->addWidget(btnCondutor);
        par(0, QStringLiteral("Cidade da Placa"), cmbCidade);
        par(1, QStringLiteral("Funcionário Condutor"), w);
    }
    ++linha;
    chkRastreado = Layout::Check(tbsPrincipal, "chkRastreado", QStringLiteral("Rastreado"));
    edtVlRastreamento = new TFloatEdt(tbsPrincipal);
    edtVlRastreamento->setObjectName(QStringLiteral("edtVlRastreamento"));
    chkPlotado = Layout::Check(tbsPrincipal, "chkPlotado", QStringLiteral("Plotado"));
    g->addWidget(chkRastreado, linha, 0);
    g->addWidget(edtVlRastreamento, linha, 1);
    g->addWidget(chkPlotado, linha, 2);
    ++linha;
    // The SNG box takes a row of its own. Its four fields fill the next two rows, and its toggled
    // handler enables or clears them.
    chkSNG = Layout::Check(tbsPrincipal, "chkSNG", QStringLiteral("SNG"));
    edtSNGCPFCNPJ = Layout::Edit(tbsPrincipal, "edtSNGCPFCNPJ", 14);
    edtFinanceira = Layout::Edit(tbsPrincipal, "edtFinanceira", 50);
    g->addWidget(chkSNG, linha, 0);
    ++linha;
    par(0, QStringLiteral("CPF / CNPJ"), edtSNGCPFCNPJ);
    par(1, QStringLiteral("Financeira"), edtFinanceira);
    ++linha;
    edtNumeroGravame = Layout::Edit(tbsPrincipal, "edtNumeroGravame", 50);
    edtStatusGravame = Layout::Edit(tbsPrincipal, "edtStatusGravame", 50);
    par(0, QStringLiteral("Nº do Gravame"), edtNumeroGravame);
    par(1, QStringLiteral("Status"), edtStatusGravame);
    ++linha;
    chkInativo = Layout::Check(tbsPrincipal, "chkInativo", QStringLiteral("Inativo"));
    edtDataInativo = Layout::Edit(tbsPrincipal, "edtDataInativo");
    edtDataInativo->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDescricaoInativo = Layout::Edit(tbsPrincipal, "edtDescricaoInativo", 250);
    g->addWidget(chkInativo, linha, 0);
    g->addWidget(edtDataInativo, linha, 1);
    par(1, QStringLiteral("Descrição inativo"), edtDescricaoInativo);
    ++linha;
    edtArquivo = Layout::Edit(tbsPrincipal, "edtArquivo");
    // Read-only, so the name shown changes only together with nmArquivoAnexo: in SetFields, in
    // EscolheDocumento and when tbtIncluiClick clears it.
    edtArquivo->setReadOnly(true);
    {
        auto *w = new QWidget(tbsPrincipal);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        edtArquivo->setParent(w);
        btnArquivo = new QPushButton(QStringLiteral("..."), w);
        btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
        btnArquivo->setMaximumWidth(28);
        h->addWidget(edtArquivo, 1);
        h->addWidget(btnArquivo);
        // A span of 3 stretches the box over grid columns 1 to 3.
        par(0, QStringLiteral("Documento do Veículo*"), w, 3);
    }
    ++linha;
    edtNotaFiscal = Layout::Edit(tbsPrincipal, "edtNotaFiscal", 100);
    edtDataAquisicao = Layout::Edit(tbsPrincipal, "edtDataAquisicao");
    edtDataAquisicao->setInputMask(QStringLiteral("99/99/9999;_"));
    par(0, QStringLiteral("Nº Nota Fiscal*"), edtNotaFiscal);
    par(1, QStringLiteral("Data Aquisição(Compra)*"), edtDataAquisicao);
    ++linha;
    edtVlCompra = new TFloatEdt(tbsPrincipal);
    edtVlCompra->setObjectName(QStringLiteral("edtVlCompra"));
    edtCNPJ = Layout::Edit(tbsPrincipal, "edtCNPJ", 20);
    par(0, QStringLiteral("Valor Compra(vl. Nota Fiscal)*"), edtVlCompra);
    par(1, QStringLiteral("CPF/CNPJ do Vendedor"), edtCNPJ);
    ++linha;
    edtValor = new TFloatEdt(tbsPrincipal);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtGastos = new TFloatEdt(tbsPrincipal);
    edtGastos->setObjectName(QStringLiteral("edtGastos"));
    par(0, QStringLiteral("Valor"), edtValor);
    par(1, QStringLiteral("Gastos"), edtGastos);
    ++linha;
    edtResultado = new TFloatEdt(tbsPrincipal);
    edtResultado->setObjectName(QStringLiteral("edtResultado"));
    edtPercentual = Layout::Edit(tbsPrincipal, "edtPercentual");
    par(0, QStringLiteral("Resultado"), edtResultado);
    par(1, QStringLiteral("Percentual (%)"), edtPercentual);

    // ---- Outros Dados ----
    tbsOutros = new QWidget;
    auto *fo = new QFormLayout(tbsOutros);
    edtProprietario = Layout::Edit(fo, QStringLiteral("Proprietário"), "edtProprietario", 50);
    edtCRV = Layout::Edit(fo, QStringLiteral("Nº CRV"), "edtCRV", 20);
    edtSegCRV = Layout::Edit(fo, QStringLiteral("Cód. Segurança CRV"), "edtSegCRV", 20);
    edtLimiteCombustivel = new TFloatEdt(tbsOutros);
    edtLimiteCombustivel->setObjectName(QStringLiteral("edtLimiteCombustivel"));
    fo->addRow(QStringLiteral("Limite de Combustível"), edtLimiteCombustivel);
    edtTipoVeiculoFIPE = Layout::Edit(fo, QStringLiteral("Tipo (FIPE)"), "edtTipoVeiculoFIPE");
    edtMarcaFIPE = Layout::Edit(fo, QStringLiteral("Marca (FIPE)"), "edtMarcaFIPE");
    edtModeloFIPE = Layout::Edit(fo, QStringLiteral("Modelo (FIPE)"), "edtModeloFIPE");
    edtAnoCombustivelFIPE = Layout::Edit(fo, QStringLiteral("Ano/Combustível (FIPE)"), "edtAnoCombustivelFIPE");
    edtMesReferenciaFIPE = Layout::Edit(fo, QStringLiteral("Tabela de Referência (FIPE)"), "edtMesReferenciaFIPE");
    // FIPE values are shown read-only. Their codes are held in members that this window only loads
    // in SetFields and passes on in Parametros.
    for (QLineEdit *e : {edtTipoVeiculoFIPE, edtMarcaFIPE, edtModeloFIPE, edtAnoCombustivelFIPE, edtMesReferenciaFIPE})
        e->setReadOnly(true);
    pgcDados->addTab(tbsOutros, QStringLiteral("Outros Dados"));

    // ---- detail pages ----
    tbsManutencao = new QWidget;
    (new QVBoxLayout(tbsManutencao))->addWidget(lsvManutencao = grade(tbsManutencao, "lsvManutencao", {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Observação")}));
    pgcDados->addTab(tbsManutencao, QStringLiteral("Manutenção"));
    tbsObservacoes = new QWidget;
    {
        auto *v = new QVBoxLayout(tbsObservacoes);
        auto *h = new QHBoxLayout;
        btnIncluiObservacao = Layout::Botao(tbsObservacoes, "btnIncluiObservacao", QStringLiteral("Incluir"));
        btnAlteraObservacao = Layout::Botao(tbsObservacoes, "btnAlteraObservacao", QStringLiteral("Alterar"));
        // Each observation button carries its own permission code, separate from the window's
        // code.
        Permissoes::setTag(btnIncluiObservacao, CodigoIncluiObservacao);
        Permissoes::setTag(btnAlteraObservacao, CodigoAlteraObservacao);
        h->addWidget(btnIncluiObservacao);
        h->addWidget(btnAlteraObservacao);
        h->addStretch(1);
        v->addLayout(h);
        v->addWidget(lsvObservacoes = grade(tbsObservacoes, "lsvObservacoes", {QStringLiteral("Data"), QStringLiteral("Usuário"), QStringLiteral("Observação")}));
    }
    pgcDados->addTab(tbsObservacoes, QStringLiteral("Observações"));
    tbsArquivos = new QWidget;
    {
        auto *v = new QVBoxLayout(tbsArquivos);
        auto *h = new QHBoxLayout;
        btnIncluiArquivo = Layout::Botao(tbsArquivos, "btnIncluiArquivo", QStringLiteral("Incluir"));
        btnVisualizaArquivo = Layout::Botao(tbsArquivos, "btnVisualizaArquivo", QStringLiteral("Visualizar"));
        btnBaixaArquivo = Layout::Botao(tbsArquivos, "btnBaixaArquivo", QStringLiteral("Baixar"));
        h->addWidget(btnIncluiArquivo);
        h->addWidget(btnVisualizaArquivo);
        h->addWidget(btnBaixaArquivo);
        h->addStretch(1);
        v->addLayout(h);
        v->addWidget(lsvArquivos = grade(tbsArquivos, "lsvArquivos", {QStringLiteral("Arquivo"), QStringLiteral("Tamanho"), QStringLiteral("Nome"), QStringLiteral("Documento")}));
    }
    pgcDados->addTab(tbsArquivos, QStringLiteral("Arquivos"));
    Layout::EnterAvanca(tbsPrincipal);

    // Gastos, Resultado and Percentual are computed by CalculaCustos, so they stay disabled.
    for (QWidget *w : {static_cast<QWidget *>(edtGastos), static_cast<QWidget *>(edtResultado), static_cast<QWidget *>(edtPercentual)})
        w->setEnabled(false);

    // ---- behaviour ----
    const auto guarda = [this](auto f) { return [this, f] { Protegido(f); }; };
    // guarda(f) wraps f in a slot that runs it under Protegido; handlers that only touch widgets
    // are connected directly. activated fires only when the user picks an item, even the same one
    // again, and never on setCurrentIndex. Loading a record therefore does not regenerate the
    // number.
    connect(cmbTipoFrota, &QComboBox::activated, this, guarda([this] { cmbTipoFrotaChange(); }));
    // Changing the brand refills the model list with that brand's models, headed by "- MODELO -".
    connect(cmbMarca, &QComboBox::activated, this, guarda([this] {
                TQuery q(QStringLiteral("Select idModelo, nmModelo From frtModelo (NoLock) Where idMarca = :m Order by nmModelo"));
                q.bind(QStringLiteral("m"), TGeral::CbbChave(cmbMarca));
                q.open();
                TGeral::MontaCbb(QStringLiteral("- MODELO -"), QStringLiteral("idModelo"), QStringLiteral("nmModelo"), cmbModelo, q, true);
            }));
    // "(:r = 0 Or ...)" makes a region key of 0 list every branch the user can see. The same
    // region key is bound twice, once for each placeholder.
    connect(cmbRegiao, &QComboBox::activated, this, guarda([this] {
                TQuery q(QStringLiteral("Select F.idFilial, F.nmFilial From tbgFilial F (NoLock) Where (:r = 0 Or F.idRegional = :r2)"
                                        " And F.idFilial In (Select VF.idFilial From segVisibilidadeFilial VF (NoLock) Where VF.idUsuario = :u) Order by F.nmFilial"));
                q.bind(QStringLiteral("r"), TGeral::CbbChave(cmbRegiao)).bind(QStringLiteral("r2"), TGeral::CbbChave(cmbRegiao)).bind(QStringLiteral("u"), Geral().idUsuario);
                q.open();
                TGeral::MontaCbb(QStringLiteral("- FILIAL -"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"), cmbFilial, q, true);
            }));
    // toggled also fires on setChecked when the state changes, so loading a record updates these
    // fields too. Unticking clears them, and they are enabled only when ticked and the form is
    // editable.
    connect(chkSNG, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit *e : {edtSNGCPFCNPJ, edtFinanceira, edtNumeroGravame, edtStatusGravame}) {
            e->setEnabled(on && DadosEditaveis());
            if (!on)
                e->clear();
        }
    });
    // clicked fires only on user clicks, not on setChecked, so loading a record never stamps a
    // date. Ticking fills in the server's current date; unticking clears both the date and the
    // description.
    connect(chkInativo, &QCheckBox::clicked, this, [this](bool on) {
        edtDataInativo->setEnabled(on);
        edtDescricaoInativo->setEnabled(on);
        if (on)
            edtDataInativo->setText(Geral().DataServidor().toString(QStringLiteral("dd/MM/yyyy")));
        else {
            edtDataInativo->clear();
            edtDescricaoInativo->clear();
        }
    });
    // toggled makes the value field follow the box both when a record loads and when the user
    // clicks.
    connect(chkRastreado, &QCheckBox::toggled, this, [this](bool on) { edtVlRastreamento->setEnabled(on && DadosEditaveis()); });
    connect(btnArquivo, &QPushButton::clicked, this, guarda([this] {
                const QString f = Geral().Dialogos().openFileName(QStringLiteral("Documento do Veículo"), QString(), QStringLiteral("Todos os arquivos (*.*)"));
                if (!f.isEmpty())
                    EscolheDocumento(f);
            }));
    connect(btnCondutor, &QPushButton::clicked, this, guarda([this] { EscolheCondutor(); }));
    // Clearing needs no database access, so it is not wrapped in Protegido.
    connect(btnLimpaCondutor, &QPushButton::clicked, this, [this] {
        idFuncionarioCondutor = 0;
        edtCondutor->clear();
    });
    // Each "..." opens the register for that list. AbreRegistro then reloads the lists and selects
    // the record picked there.
    connect(btnTipoVeiculo, &QPushButton::clicked, this, guarda([this] { AbreRegistro(cmbTipoVeiculo, TfrmCadTipoVeiculo::CodigoJanela, "TfrmCadTipoVeiculo"); }));
    connect(btnTipoFrota, &QPushButton::clicked, this, guarda([this] { AbreRegistro(cmbTipoFrota, TfrmCadTipoFrota::CodigoJanela, "TfrmCadTipoFrota"); }));
    connect(btnSubTipoFrota, &QPushButton::clicked, this, guarda([this] { AbreRegistro(cmbSubTipoFrota, TfrmCadSubTipoFrota::CodigoJanela, "TfrmCadSubTipoFrota"); }));
    connect(btnMarca, &QPushButton::clicked, this, guarda([this] { AbreRegistro(cmbMarca, TfrmCadMarca::CodigoJanela, "TfrmCadMarca"); }));
    connect(btnModelo, &QPushButton::clicked, this, guarda([this] { AbreRegistro(cmbModelo, TfrmCadModelo::CodigoJanela, "TfrmCadModelo"); }));
    connect(btnIncluiObservacao, &QPushButton::clicked, this, guarda([this] { IncluiObservacao(); }));
    connect(btnAlteraObservacao, &QPushButton::clicked, this, guarda([this] { AlteraObservacao(); }));
    connect(btnIncluiArquivo, &QPushButton::clicked, this, guarda([this] {
                const QString f = Geral().Dialogos().openFileName(QStringLiteral("Anexar arquivo"), QString(), QStringLiteral("Todos os arquivos (*.*)"));
                if (!f.isEmpty())
                    IncluiArquivo(f);
            }));
    connect(btnVisualizaArquivo, &QPushButton::clicked, this, guarda([this] { VisualizaArquivo(); }));
    // The selection is checked before the folder dialog opens; BaixaArquivo checks it again.
    connect(btnBaixaArquivo, &QPushButton::clicked, this, guarda([this] {
                if (!lsvArquivos->currentItem()) {
                    Geral().MSG_OK(QStringLiteral("Selecione o arquivo que deseja baixar"));
                    return;
                }
                QString pasta;
                if (Geral().SelectDirectory(QStringLiteral("Selecione uma pasta para baixar o arquivo:"), QString(), pasta))
                    BaixaArquivo(pasta);
            }));
}

// ---------- the list ----------

QString TfrmCadVeiculo::Campos() const
{
    // Column list shared by the list query and Snapshot; its aliases are the keys of kRotulos.
    // Placa formats dsPlaca as the first three characters, a dash, then the rest trimmed, so
    // "ABC1234" becomes "ABC-1234". idArquivoVeiculo and nmArquivo come from the lowest-id file
    // flagged as the vehicle's document, so at most one document is shown.
    return QStringLiteral(
        "V.idVeiculo, V.nnVeiculo, V.dsPlaca, V.dsRenavam, V.dsChassi, V.nnAnoFabricacao, V.nnAnoModelo, V.dsTipoCombustivel, V.dsCor, V.dsMotor,"
        " V.dsEspecie, V.nmNacionalidade, V.nmCategoriaPlaca, V.idTipoVeiculo, V.idTipoFrota, V.idSubTipoFrota, V.idMarca, V.idModelo, V.idFilial,"
        " V.idEmpresa, V.idCidadePlaca, V.flRastreado, V.vlRastreamento, V.flPadronizado, V.nmProprietario, V.flGravame, V.cdSNGCPFCNPJ,"
        " V.nmFinanceira, V.dsSNG, V.dsStatus, V.vlLimiteCombustivel, V.vlVeiculo, V.flInativo, V.dtInativo, V.dsInativo, V.cdStatusVeiculo,"
        " V.flTransferenciaTemporaria, V.dtGravame, V.dsPlotagem, V.dsObservacao, V.nnCRV, V.nnSegCRV, V.dtAquisicao, V.vlCompra, V.cdNotaFiscal,"
        " V.cdCNPJ, V.cdTipoVeiculoFIPE, V.dsTipoVeiculoFIPE, V.cdMarcaFIPE, V.dsMarcaFIPE, V.cdModeloFIPE, V.dsModeloFIPE, V.cdAnoCombustivelFIPE,"
        " V.dsAnoCombustivelFIPE, V.cdMesReferenciaFIPE, V.dsMesReferenciaFIPE, V.idFuncionarioCondutor, TV.nmTipoVeiculo, TF.nmTipoFrota,"
        " ST.nmSubTipoFrota, M.nmMarca, MO.nmModelo, F.nmFilial, C.nmCidade,"
        " CONCAT(SUBSTRING(V.dsPlaca, 1, 3), '-', LTRIM(RTRIM(SUBSTRING(V.dsPlaca, 4, 10)))) AS Placa,"
        " (Select Min(A.idArquivoVeiculo) From frtArquivoVeiculo A (NoLock) Where A.idVeiculo = V.idVeiculo And A.flDocumentoVeiculo = 1) AS idArquivoVeiculo,"
        " (Select A.nmArquivo From frtArquivoVeiculo A (NoLock) Where A.idArquivoVeiculo = (Select Min(A2.idArquivoVeiculo) From frtArquivoVeiculo A2 (NoLock)"
        " Where A2.idVeiculo = V.idVeiculo And A2.flDocumentoVeiculo = 1)) AS nmArquivo, FU.nmFuncionario");
}

QString TfrmCadVeiculo::De() const
{
    // Inner joins keep only vehicles that have a type, a subtype, a brand, a model, a branch with
    // a region and a plate city, both in the list and in Snapshot. The driver is a left join, so a
    // vehicle without one still appears.
    return QStringLiteral(
        "frtVeiculo V (NoLock) Inner Join frtTipoVeiculo TV (NoLock) On TV.idTipoVeiculo = V.idTipoVeiculo"
        " Inner Join frtTipoFrota TF (NoLock) On TF.idTipoFrota = V.idTipoFrota Inner Join frtSubTipoFrota ST (NoLock) On ST.idSubTipoFrota = V.idSubTipoFrota"
        " Inner Join frtMarca M (NoLock) On M.idMarca = V.idMarca Inner Join frtModelo MO (NoLock) On MO.idModelo = V.idModelo"
        " Inner Join tbgFilial F (NoLock) On F.idFilial = V.idFilial Inner Join tbgRegional R (NoLock) On R.idRegional = F.idRegional"
        " Inner Join tbgCidade C (NoLock) On V.idCidadePlaca = C.idCidade"
        " Left Join dbFolha..folFuncionario FU (NoLock) On V.idFuncionarioCondutor = FU.idFuncionario");
}

void TfrmCadVeiculo::MontaQry(bool PreencherCampos)
{
    // The user id is bound three times, once for each named placeholder in the visibility filter.
    const int u = Geral().idUsuario;
    TFiltros f;
    // the branch, the fleet type and the subtype must all be granted to the user
    f.Sempre(QStringLiteral("Exists (Select 1 From segVisibilidadeFilial VF (NoLock) Where VF.idFilial = V.idFilial And VF.idUsuario = :visFilial)"
                            " And Exists (Select 1 From estUsuarioTipoFrota UTF (NoLock) Where UTF.idTipoFrota = V.idTipoFrota And UTF.idUsuario = :visTipo)"
                            " And Exists (Select 1 From estUsuarioSubTipoFrota USTF (NoLock) Where USTF.idSubTipoFrota = V.idSubTipoFrota And USTF.idUsuario = :visSub)"),
             {{QStringLiteral(":visFilial"), u}, {QStringLiteral(":visTipo"), u}, {QStringLiteral(":visSub"), u}});
    if (chkSomenteAtivos->isChecked())
        f.NaLista(QStringLiteral("V.flInativo = 0"));
    // MontaQryPadrao receives the columns, the joins, the key V.idVeiculo, the order V.nnVeiculo
    // and these filters.
    MontaQryPadrao(PreencherCampos, Campos(), De(), QStringLiteral("V.idVeiculo"), QStringLiteral("V.nnVeiculo"), f, 50);
}

TFiltro TfrmCadVeiculo::FiltroLocaliza() const
{
    const QString campo = CampoLocaliza();
    const QString t = EdtTextoLocaliza->text();
    // these columns are searched from their beginning
    static const QStringList inicio{QStringLiteral("F.nmFilial"), QStringLiteral("R.nmRegional"), QStringLiteral("V.dsChassi"), QStringLiteral("V.nnAnoModelo"),
                                    QStringLiteral("V.nnAnoFabricacao")};
    // Prefix search on these columns: "Sul" finds "Sul Norte" but not "Rio Sul". Every other
    // column goes through LocalizaContem.
    if (inicio.contains(campo))
        return {campo + QStringLiteral(" like :TextoLocaliza"), {{QStringLiteral(":TextoLocaliza"), likeEscape(t) + u'%'}}};
    return LocalizaContem(campo, t);
}

void TfrmCadVeiculo::SetVisible()
{
    // Only these eight columns appear in the grid. The rest of Campos feeds the edit page and the
    // audit snapshot.
    AdicionaColuna(QStringLiteral("nnVeiculo"), QStringLiteral("Nº Veículo"), 55, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Placa"), QStringLiteral("Placa"), 60, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dsCor"), QStringLiteral("Cor"), 60, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmMarca"), QStringLiteral("Marca"), 90, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmModelo"), QStringLiteral("Modelo"), 145, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 140, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmTipoFrota"), QStringLiteral("Tipo de Frota"), 120, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmSubTipoFrota"), QStringLiteral("SubTipo Frota"), 90, dbg, TSemFormato);
}

// ---------- pick lists ----------

void TfrmCadVeiculo::Reseleciona(QComboBox *c, int id)
{
    const int i = TGeral::RetornaIndexComboBox(c, id);
    c->setCurrentIndex(id > 0 && i >= 0 ? i : (c->count() > 0 && TGeral::CbbChave(c) == 0 ? 0 : -1));
    if (c->currentIndex() < 0 && c->count() > 0 && id <= 0)
        c->setCurrentIndex(-1);
}

void TfrmCadVeiculo::CarregaTiposFrota()
{
    // TipoFrota maps a type id to its number prefix, its driver rule and the highest sequence
    // found. It is rebuilt from scratch on each call.
    TipoFrota.clear();
    // The current choice is read before clearing, so it can be restored at the end.
    const int atual = TGeral::CbbChave(cmbTipoFrota);
    cmbTipoFrota->clear();
    // Only active types granted to the user are loaded. A vehicle whose type is deactivated or not
    // granted therefore has no entry in TipoFrota.
    TQuery q(QStringLiteral("Select TF.idTipoFrota, RTRIM(TF.nmTipoFrota) as nmTipoFrota, RTRIM(TF.nnTipoFrota) as nnTipoFrota, TF.flObrigatorioCondutor"
                            " From frtTipoFrota TF (NoLock) Inner Join estUsuarioTipoFrota UTF (NoLock) On UTF.idTipoFrota = TF.idTipoFrota And UTF.idUsuario = :u"
                            " Where TF.flDesativado = 0 Order By TF.nmTipoFrota"));
    q.bind(QStringLiteral("u"), Geral().idUsuario);
    for (q.open(); !q.eof(); q.next()) {
        const int id = int(q.field(QStringLiteral("idTipoFrota")).asInteger());
        TNumeroTipoFrota n;
        // Converted without a success check, so a prefix that is not numeric becomes 0.
        n.nnTipoFrota = q.field(QStringLiteral("nnTipoFrota")).asString().trimmed().toLongLong();
        n.flObrigatorioCondutor = q.field(QStringLiteral("flObrigatorioCondutor")).asBoolean();
        TipoFrota.insert(id, n);
        cmbTipoFrota->addItem(q.field(QStringLiteral("nmTipoFrota")).asString(), id);
    }
    // the highest sequence of each type: every numeric suffix after the prefix, at any width
    TQuery v(QStringLiteral("Select V.idTipoFrota, V.nnVeiculo From frtVeiculo V (NoLock) Where V.idTipoFrota Is Not Null"));
    for (v.open(); !v.eof(); v.next()) {
        // Vehicles whose type is not in the map are skipped, so they add nothing to any sequence.
        auto it = TipoFrota.find(int(v.field(QStringLiteral("idTipoFrota")).asInteger()));
        if (it == TipoFrota.end())
            continue;
        const QString numero = v.field(QStringLiteral("nnVeiculo")).asString().trimmed();
        const QString prefixo = QString::number(it->nnTipoFrota);
        // A number equal to the prefix has no sequence. With prefix 3: "3007" gives 7 and "31200"
        // gives 1200, while "3" and "4007" are skipped.
        if (!numero.startsWith(prefixo) || numero.size() == prefixo.size())
            continue;
        bool ok = false;
        const qint64 s = numero.mid(prefixo.size()).toLongLong(&ok);
        // Within one load the sequence only ever rises, so it ends as the highest suffix found.
        if (ok && s > it->qtdTipoFrota)
            it->qtdTipoFrota = s;
    }
    // Restores the choice held before the reload, or the loaded record's type (idTipoFrota) when
    // nothing was chosen.
    const int i = TGeral::RetornaIndexComboBox(cmbTipoFrota, atual > 0 ? atual : idTipoFrota);
    cmbTipoFrota->setCurrentIndex(i);
}

void TfrmCadVeiculo::RetornaDados()
{
    const int u = Geral().idUsuario;
    // monta fills a combo from a two-column query (key, name), headed by the placeholder padrao,
    // then restores the key that was selected before. If that key is gone, index 0 is selected
    // when there is a placeholder and -1 when there is none.
    const auto monta = [](QComboBox *c, const QString &padrao, const QString &sql, const QList<std::pair<QString, QVariant>> &p = {}) {
        const int atual = TGeral::CbbChave(c);
        TQuery q(sql);
        for (const auto &[n, v] : p)
            q.bind(n, v);
        q.open();
        TGeral::MontaCbb(padrao, q.fieldName(0), q.fieldName(1), c, q, true);
        const int i = TGeral::RetornaIndexComboBox(c, atual);
        c->setCurrentIndex(atual > 0 && i >= 0 ? i : (padrao.isEmpty() ? -1 : 0));
    };
    monta(cmbTipoVeiculo, QStringLiteral("-- TIPO DE VEÍCULO"), QStringLiteral("Select idTipoVeiculo, nmTipoVeiculo From frtTipoVeiculo (NoLock) order by nmTipoVeiculo"));
    // Fleet types load through CarregaTiposFrota because that also rebuilds the number table.
    CarregaTiposFrota();
    // Subtypes and cities have no placeholder, so when there is no previous key nothing is
    // selected.
    monta(cmbSubTipoFrota, QString(),
          QStringLiteral("Select ST.idSubTipoFrota, ST.nmSubTipoFrota From frtSubTipoFrota ST (NoLock) Inner Join estUsuarioSubTipoFrota U (NoLock)"
                         " On U.idSubTipoFrota = ST.idSubTipoFrota And U.idUsuario = :u Where ST.flDesativado = 0 Order by ST.nmSubTipoFrota"),
          QList<std::pair<QString, QVariant>>{{QStringLiteral("u"), u}});
    monta(cmbMarca, QStringLiteral("- MARCA -"), QStringLiteral("Select idMarca, nmMarca From frtMarca (NoLock) Order by nmMarca"));
    // Models depend on the brand, so this call must come after the brand list: it binds the brand
    // key that was just restored.
    monta(cmbModelo, QStringLiteral("- MODELO -"), QStringLiteral("Select idModelo, nmModelo From frtModelo (NoLock) Where idMarca = :m Order by nmModelo"),
          QList<std::pair<QString, QVariant>>{{QStringLiteral("m"), TGeral::CbbChave(cmbMarca)}});
    monta(cmbRegiao, QStringLiteral("- REGIÃO -"), QStringLiteral("Select idRegional, nmRegional From tbgRegional (NoLock) Order by nmRegional"));
    // Likewise, the branches are filtered by the region restored on the line above.
    monta(cmbFilial, QStringLiteral("- FILIAL -"),
          QStringLiteral("Select F.idFilial, F.nmFilial From tbgFilial F (NoLock) Where (:r = 0 Or F.idRegional = :r2)"
                         " And F.idFilial In (Select VF.idFilial From segVisibilidadeFilial VF (NoLock) Where VF.idUsuario = :u) Order by F.nmFilial"),
          QList<std::pair<QString, QVariant>>{{QStringLiteral("r"), TGeral::CbbChave(cmbRegiao)}, {QStringLiteral("r2"), TGeral::CbbChave(cmbRegiao)}, {QStringLiteral("u"), u}});
    monta(cmbEmpresa, QStringLiteral("- EMPRESA -"),
          QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E, segVisibilidadeEmpresa VE WHERE E.idEmpresa = VE.idEmpresa"
                         " AND E.flDesativado = 0 AND VE.idUsuario = :u ORDER BY E.nmRazaoSocial"),
          QList<std::pair<QString, QVariant>>{{QStringLiteral("u"), u}});
    monta(cmbCidade, QString(), QStringLiteral("Select idCidade, nmCidade From tbgCidade (NoLock) Order by nmCidade"));
}

// ---------- fleet numbers ----------

QString TfrmCadVeiculo::NumeroVeiculo() const
{
    // Next number for the chosen type: the prefix, then the highest sequence plus one, padded to
    // three digits. Prefix 3 with highest 7 gives "3008", and highest 999 gives "31000", which is
    // wider than three digits. Empty when the chosen type is not in TipoFrota.
    const auto it = TipoFrota.constFind(TGeral::CbbChave(cmbTipoFrota));
    if (it == TipoFrota.constEnd())
        return {};
    return QString::number(it->nnTipoFrota) + QString::number(it->qtdTipoFrota + 1).rightJustified(3, u'0');
}

void TfrmCadVeiculo::cmbTipoFrotaChange()
{
    const int escolhido = TGeral::CbbChave(cmbTipoFrota);
    // While inserting or editing, choosing a type other than the loaded one gives a new number,
    // and a stored number "0" is replaced in any mode. Choosing the loaded type again restores the
    // stored number, so moving 3008 to type 5 and back shows 3008 again.
    const bool editando = Op() == TOperacao::i || Op() == TOperacao::u;
    if ((editando && escolhido != idTipoFrota) || nnVeiculo == QLatin1String("0"))
        edtNumero->setText(NumeroVeiculo());
    else if (escolhido == idTipoFrota)
        edtNumero->setText(nnVeiculo);
    RealcaPrefixo();
}

// The fleet type's part of the number stands out.
void TfrmCadVeiculo::RealcaPrefixo()
{
    const auto it = TipoFrota.constFind(TGeral::CbbChave(cmbTipoFrota));
    Destaque::Realca(edtNumero, it == TipoFrota.constEnd() ? QString() : QString::number(it->nnTipoFrota));
}

// ---------- showing a record ----------

void TfrmCadVeiculo::SetFields()
{
    // All per-record state is reset first, so an empty result leaves no key and no stale document
    // name.
    nnVeiculo.clear();
    nmArquivoAnexo.clear();
    nmArquivoAnterior.clear();
    dsTamanho.clear();
    caminhoArquivoAnexo.clear();
    idVeiculo = idTipoFrota = idFuncionarioCondutor = idArquivoDocumento = 0;
    if (QRY->isEmpty())
        return;
    // ChaveID and idVeiculo both take the record's key; the detail queries and the cost sum bind
    // ChaveID.
    ChaveID = idVeiculo = int(QRY->field(QStringLiteral("idVeiculo")).asInteger());
    // idTipoFrota keeps the stored type; cmbTipoFrotaChange compares against it to decide whether
    // to keep the number.
    idTipoFrota = int(QRY->field(QStringLiteral("idTipoFrota")).asInteger());
    nnVeiculo = texto(QRY, "nnVeiculo");
    edtNumero->setText(nnVeiculo);
    edtPlaca->setText(texto(QRY, "dsPlaca"));
    edtRenavam->setText(texto(QRY, "dsRenavam"));
    edtChassi->setText(texto(QRY, "dsChassi"));
    edtAnoFabricacao->setText(texto(QRY, "nnAnoFabricacao"));
    edtAnoModelo->setText(texto(QRY, "nnAnoModelo"));
    edtMotor->setText(texto(QRY, "dsMotor"));
    escolheTexto(cmbCombustivel, texto(QRY, "dsTipoCombustivel"));
    escolheTexto(cmbCor, texto(QRY, "dsCor"));
    escolheTexto(cmbEspecie, texto(QRY, "dsEspecie"));
    escolheTexto(cmbNacionalidade, texto(QRY, "nmNacionalidade"));
    escolheTexto(cmbCategoriaPlaca, texto(QRY, "nmCategoriaPlaca"));
    // The branch id is needed twice below: to look up the region and to select the branch.
    const int filial = int(QRY->field(QStringLiteral("idFilial")).asInteger());
    // All pick lists reload before anything is selected, so types or brands added elsewhere
    // appear.
    RetornaDados();
    // Unlike the restore in monta, sel falls back to index 0 whenever the list has items, even
    // without a placeholder, when the id is missing or not positive.
    const auto sel = [](QComboBox *c, qint64 id) {
        const int i = TGeral::RetornaIndexComboBox(c, int(id));
        c->setCurrentIndex(id > 0 && i >= 0 ? i : (c->count() > 0 ? 0 : -1));
    };
    sel(cmbTipoVeiculo, QRY->field(QStringLiteral("idTipoVeiculo")).asInteger());
    sel(cmbTipoFrota, idTipoFrota);
    sel(cmbSubTipoFrota, QRY->field(QStringLiteral("idSubTipoFrota")).asInteger());
    sel(cmbMarca, QRY->field(QStringLiteral("idMarca")).asInteger());
    {
        TQuery q(QStringLiteral("Select idModelo, nmModelo From frtModelo (NoLock) Where idMarca = :m Order by nmModelo"));
        q.bind(QStringLiteral("m"), TGeral::CbbChave(cmbMarca));
        q.open();
        TGeral::MontaCbb(QStringLiteral("- MODELO -"), QStringLiteral("idModelo"), QStringLiteral("nmModelo"), cmbModelo, q, true);
    }
    sel(cmbModelo, QRY->field(QStringLiteral("idModelo")).asInteger());
    // The region is not stored on the vehicle: it comes from the branch, and is 0 when no row is
    // found.
    sel(cmbRegiao, Geral().Volte(QStringLiteral("select idRegional from tbgFilial where idFilial = :id"), QStringLiteral("idRegional"),
                                 SqlParams{{QStringLiteral("id"), filial}}, 0).toInt());
    sel(cmbFilial, filial);
    sel(cmbEmpresa, QRY->field(QStringLiteral("idEmpresa")).asInteger());
    sel(cmbCidade, QRY->field(QStringLiteral("idCidadePlaca")).asInteger());
    chkRastreado->setChecked(QRY->field(QStringLiteral("flRastreado")).asBoolean());
    edtVlRastreamento->SetValor(QRY->field(QStringLiteral("vlRastreamento")).asFloat());
    chkPlotado->setChecked(QRY->field(QStringLiteral("flPadronizado")).asBoolean());
    // The SNG fields are filled after setChecked, whose toggled handler may have cleared them.
    chkSNG->setChecked(QRY->field(QStringLiteral("flGravame")).asBoolean());
    edtSNGCPFCNPJ->setText(texto(QRY, "cdSNGCPFCNPJ"));
    edtFinanceira->setText(texto(QRY, "nmFinanceira"));
    edtNumeroGravame->setText(texto(QRY, "dsSNG"));
    edtStatusGravame->setText(texto(QRY, "dsStatus"));
    // setChecked does not fire clicked, so the inactive date and description keep the stored
    // values set just below.
    chkInativo->setChecked(QRY->field(QStringLiteral("flInativo")).asBoolean());
    const TField dtInativo = QRY->field(QStringLiteral("dtInativo"));
    // A null date shows as an empty field rather than a default date.
    edtDataInativo->setText(dtInativo.isNull() ? QString() : dtInativo.asDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtDescricaoInativo->setText(texto(QRY, "dsInativo"));
    idFuncionarioCondutor = int(QRY->field(QStringLiteral("idFuncionarioCondutor")).asInteger());
    edtCondutor->setText(texto(QRY, "nmFuncionario"));
    edtCondutor->setCursorPosition(0);   // the name's beginning, in a narrow field
    idArquivoDocumento = int(QRY->field(QStringLiteral("idArquivoVeiculo")).asInteger());
    // Both names start equal. Valida and GravaDocumento treat any later difference as a new
    // document to upload and record.
    nmArquivoAnterior = nmArquivoAnexo = texto(QRY, "nmArquivo");
    edtArquivo->setText(NomeSemCarimbo(nmArquivoAnexo));
    edtNotaFiscal->setText(texto(QRY, "cdNotaFiscal"));
    const TField dtAq = QRY->field(QStringLiteral("dtAquisicao"));
    edtDataAquisicao->setText(dtAq.isNull() ? QString() : dtAq.asDate().toString(QStringLiteral("dd/MM/yyyy")));
    edtVlCompra->SetValor(QRY->field(QStringLiteral("vlCompra")).asFloat());
    edtCNPJ->setText(texto(QRY, "cdCNPJ"));
    edtValor->SetValor(QRY->field(QStringLiteral("vlVeiculo")).asFloat());
    edtProprietario->setText(texto(QRY, "nmProprietario"));
    edtCRV->setText(texto(QRY, "nnCRV"));
    edtSegCRV->setText(texto(QRY, "nnSegCRV"));
    edtLimiteCombustivel->SetValor(QRY->field(QStringLiteral("vlLimiteCombustivel")).asFloat());
    cdTipoVeiculoFIPE = int(QRY->field(QStringLiteral("cdTipoVeiculoFIPE")).asInteger());
    cdMarcaFIPE = int(QRY->field(QStringLiteral("cdMarcaFIPE")).asInteger());
    cdModeloFIPE = int(QRY->field(QStringLiteral("cdModeloFIPE")).asInteger());
    cdMesReferenciaFIPE = int(QRY->field(QStringLiteral("cdMesReferenciaFIPE")).asInteger());
    cdAnoCombustivelFIPE = texto(QRY, "cdAnoCombustivelFIPE");
    edtTipoVeiculoFIPE->setText(texto(QRY, "dsTipoVeiculoFIPE"));
    edtMarcaFIPE->setText(texto(QRY, "dsMarcaFIPE"));
    edtModeloFIPE->setText(texto(QRY, "dsModeloFIPE"));
    edtAnoCombustivelFIPE->setText(texto(QRY, "dsAnoCombustivelFIPE"));
    edtMesReferenciaFIPE->setText(texto(QRY, "dsMesReferenciaFIPE"));
    // Indexed by cdStatusVeiculo: 1 Ativo, 2 Manutenção Agendada, 3 Oficina, 4 Inativo. Any other
    // code, including 0, shows entry 0, which also reads Ativo.
    static const QStringList status{QStringLiteral("Ativo"), QStringLiteral("Ativo"), QStringLiteral("Manutenção Agendada"), QStringLiteral("Oficina"),
                                    QStringLiteral("Inativo")};
    const int st = int(QRY->field(QStringLiteral("cdStatusVeiculo")).asInteger());
    lblStatus->setText(st >= 1 && st <= 4 ? status.at(st) : status.at(0));
    lblStatus->setToolTip(lblStatus->text());
    // Costs are computed only outside insert mode, because they are summed by the record's key.
    if (Op() != TOperacao::i)
        CalculaCustos();
    // A stored number "0" is replaced at once by a generated one; otherwise only the prefix is
    // highlighted.
    if (nnVeiculo == QLatin1String("0"))
        cmbTipoFrotaChange();
    else
        RealcaPrefixo();
    // Detail lists reload for the new ChaveID. With an empty result they are not rebuilt here,
    // because of the early return above.
    MontaObservacoes();
    MontaArquivos();
    MontaManutencao();
}

void TfrmCadVeiculo::CalculaCustos()
{
    // The result is the value minus the costs, and the percentage is result / value × 100 with two
    // decimals. For example, a value of 50000 with costs of 12000 gives 38000 and 76 with a "%"
    // sign.
    const double gastos = Geral().Volte(QLatin1String(kCustos), QStringLiteral("vl"), SqlParams{{QStringLiteral("id"), ChaveID}}, 0).toDouble();
    edtGastos->SetValor(gastos);
    const double valor = edtValor->Valor();
    // With a value of 0 the percentage is left empty instead of dividing by zero.
    if (valor != 0) {
        const double resultado = valor - gastos;
        edtResultado->SetValor(resultado);
        edtPercentual->setText(Formatos::Numero(resultado / valor * 100, 2, false) + u'%');
    } else {
        edtResultado->SetValor(0);
        edtPercentual->clear();
    }
}

void TfrmCadVeiculo::FormShow()
{
    TfrmCad_SPMestreDetalhe::FormShow();
    // After the base's show, the tracking value starts disabled. The Rastreado box's toggled
    // handler enables it again when the box changes.
    edtVlRastreamento->setEnabled(false);
}

void TfrmCadVeiculo::FormActivate()
{
    TfrmCad_SPMestreDetalhe::FormActivate();
    // Maintenance rows are reloaded on every activation while a record is loaded, so rows added in
    // other windows appear.
    if (ChaveID > 0)
        Protegido([this] { MontaManutencao(); });
}

void TfrmCadVeiculo::Foco() { edtPlaca->setFocus(); }

// ---------- detail lists ----------

void TfrmCadVeiculo::MontaManutencao()
{
    lsvManutencao->clear();
    // At most 100 rows, in ascending date order.
    TQuery q(QStringLiteral("Select Top 100 MV.idManutencaoVeiculo, MV.dtManutencao, MV.dsManutencao, MV.dsObservacao, TM.dsTipoManutencao"
                            " From frtManutencaoVeiculo MV (NoLock), frtTipoManutencao TM (NoLock) Where MV.idTipoManutencao = TM.idTipoManutencao"
                            " and MV.idVeiculo = :id Order by MV.dtManutencao"));
    q.bind(QStringLiteral("id"), ChaveID);
    for (q.open(); !q.eof(); q.next()) {
        auto *it = new QTreeWidgetItem(lsvManutencao, {q.field(QStringLiteral("dtManutencao")).asDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                       q.field(QStringLiteral("dsTipoManutencao")).asString().trimmed(),
                                                       q.field(QStringLiteral("dsObservacao")).asString().trimmed()});
        // The row's key is kept in column 0's UserRole data.
        it->setData(0, Qt::UserRole, q.field(QStringLiteral("idManutencaoVeiculo")).asInteger());
    }
}

void TfrmCadVeiculo::MontaObservacoes()
{
    lsvObservacoes->clear();
    TQuery q(QStringLiteral("Select OV.idObsVeiculo, OV.dtRegistro, OV.dsOBS, U.nmLogin From frtObservacaoVeiculo OV (NoLock), segUsuario U (NoLock)"
                            " Where OV.idUsuario = U.idPessoa and OV.idVeiculo = :id Order by OV.dtRegistro"));
    q.bind(QStringLiteral("id"), ChaveID);
    for (q.open(); !q.eof(); q.next()) {
        // The text column keeps dsOBS untrimmed. AlteraObservacao reads it back from column 2 as
        // the dialog's starting text.
        auto *it = new QTreeWidgetItem(lsvObservacoes, {q.field(QStringLiteral("dtRegistro")).asDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                        q.field(QStringLiteral("nmLogin")).asString().trimmed(), q.field(QStringLiteral("dsOBS")).asString()});
        // AlteraObservacao sends this key as the observation to update.
        it->setData(0, Qt::UserRole, q.field(QStringLiteral("idObsVeiculo")).asInteger());
    }
}

void TfrmCadVeiculo::MontaArquivos()
{
    lsvArquivos->clear();
    TQuery q(QStringLiteral("Select A.idArquivoVeiculo, A.dsTamanho, A.nmArquivo, A.flDocumentoVeiculo From frtArquivoVeiculo A (NoLock)"
                            " Where A.idVeiculo = :id Order by A.nmArquivo"));
    q.bind(QStringLiteral("id"), ChaveID);
    for (q.open(); !q.eof(); q.next()) {
        const QString nome = q.field(QStringLiteral("nmArquivo")).asString().trimmed();
        const bool doc = q.field(QStringLiteral("flDocumentoVeiculo")).asBoolean();
        // Column 0 shows the name through NomeSemCarimbo. Column 2 keeps the stored name that the
        // download and the viewer use as the storage key. Column 3 marks the vehicle's document
        // with S or N.
        auto *it = new QTreeWidgetItem(lsvArquivos, QStringList{NomeSemCarimbo(nome), q.field(QStringLiteral("dsTamanho")).asString().trimmed(), nome,
                                                                doc ? QStringLiteral("S") : QStringLiteral("N")});
        it->setData(0, Qt::UserRole, q.field(QStringLiteral("idArquivoVeiculo")).asInteger());
        // The vehicle document's row is painted blue in all four columns.
        if (doc)
            for (int c = 0; c < 4; ++c)
                it->setForeground(c, Qt::blue);
    }
}

// ---------- editing ----------

void TfrmCadVeiculo::tbtIncluiClick()
{
    TfrmCad_SPMestreDetalhe::tbtIncluiClick();
    // If the base did not enter insert mode, nothing is reset.
    if (Op() != TOperacao::i)
        return;
    // Clears the per-record state, so FIPE codes, the driver or a document from the vehicle shown
    // before cannot go out with the new one through Parametros.
    idVeiculo = idTipoFrota = idFuncionarioCondutor = idArquivoDocumento = 0;
    nnVeiculo.clear();
    nmArquivoAnexo.clear();
    nmArquivoAnterior.clear();
    caminhoArquivoAnexo.clear();
    cdTipoVeiculoFIPE = cdMarcaFIPE = cdModeloFIPE = cdMesReferenciaFIPE = 0;
    cdAnoCombustivelFIPE.clear();
    edtCondutor->clear();
    edtArquivo->clear();
    // If the box was ticked, its toggled handler clears and disables the SNG fields.
    chkSNG->setChecked(false);
    // The lists reload first. cmbTipoFrotaChange then generates a number for whatever type is
    // selected, because idTipoFrota is 0 and any chosen type counts as a change.
    RetornaDados();
    cmbTipoFrotaChange();
    pgcDados->setCurrentIndex(0);
    edtPlaca->setFocus();
}

void TfrmCadVeiculo::tbtAlteraClick()
{
    TfrmCad_SPMestreDetalhe::tbtAlteraClick();
    if (Op() != TOperacao::u)
        return;
    // Editing starts on the main page with the plate focused.
    pgcDados->setCurrentIndex(0);
    edtPlaca->setFocus();
}

bool TfrmCadVeiculo::Valida()
{
    const bool inserindo = Op() == TOperacao::i;
    // The || chain stops at the first check that fails, so the user sees one message at a time.
    if (!Obrigatorio(edtNumero, QStringLiteral("O campo \"Número do Veículo\" é Obrigatório!"))
        || !Obrigatorio(edtPlaca, QStringLiteral("O campo \"Placa do Veículo\" é Obrigatório!"))
        || !Obrigatorio(edtRenavam, QStringLiteral("O campo \"Renavam do Veículo\" é Obrigatório!"))
        || !Obrigatorio(edtChassi, QStringLiteral("O campo \"Chassi do Veículo\" é Obrigatório!"))
        || !Obrigatorio(edtAnoFabricacao, QStringLiteral("O campo \"Ano Fabricação\" do Veículo é Obrigatório!"))
        || !Obrigatorio(edtAnoModelo, QStringLiteral("O campo \"Ano Modelo do Veículo\" é Obrigatório!"))
        || !Obrigatorio(cmbCor, QStringLiteral("O campo \"Cor do Veículo\" é Obrigatório!")))
        return false;
    // a placeholder would save a vehicle that no list shows
    if (!Obrigatorio(cmbTipoVeiculo, QStringLiteral("Selecione o tipo de veículo.")) || !Obrigatorio(cmbTipoFrota, QStringLiteral("Selecione o tipo de frota."))
        || !Obrigatorio(cmbSubTipoFrota, QStringLiteral("Selecione o subtipo de frota.")) || !Obrigatorio(cmbMarca, QStringLiteral("Selecione a marca."))
        || !Obrigatorio(cmbModelo, QStringLiteral("Selecione o modelo.")) || !Obrigatorio(cmbFilial, QStringLiteral("Selecione a filial."))
        || !Obrigatorio(cmbCidade, QStringLiteral("Selecione a cidade da placa.")))
        return false;
    // The inactive date is checked only while Inativo is ticked.
    if (chkInativo->isChecked() && !dataValida(edtDataInativo))
        return Recusa(edtDataInativo, QStringLiteral("A data de Inativo digitada é inválida!"));
    // A document is always required, either the one kept from the record or a newly chosen one.
    if (edtArquivo->text().trimmed().isEmpty())
        return Recusa(edtArquivo, QStringLiteral("O documento do Veículo é Obrigatório!"));
    // The driver rule comes from the chosen type's flag, as CarregaTiposFrota loaded it.
    if (TipoFrota.value(TGeral::CbbChave(cmbTipoFrota)).flObrigatorioCondutor && idFuncionarioCondutor < 1)
        return Recusa(edtCondutor, QStringLiteral("O Funcionário Condutor é Obrigatório pro Tipo de Frota Selecionado!"));
    const QString numero = edtNumero->text().trimmed();
    // Uniqueness is checked again only on insert or when the number differs from the stored one.
    // On a clash the type table is reloaded, so sequences taken meanwhile count, a new number is
    // proposed, and the save stops so the user can review it.
    if (inserindo || numero != nnVeiculo) {
        const int outros = Geral()
                               .Volte(QStringLiteral("Select count(*) as qtd from frtVeiculo (NoLock) where nnVeiculo = :nn and idVeiculo <> :id"),
                                      QStringLiteral("qtd"), SqlParams{{QStringLiteral("nn"), numero}, {QStringLiteral("id"), ChaveID}}, 0)
                               .toInt();
        if (outros != 0) {
            Geral().MSG_OK(QStringLiteral("Já existe um veículo cadastrado com esse número.\rUm novo numero será gerado!"));
            CarregaTiposFrota();
            edtNumero->setText(NumeroVeiculo());
            RealcaPrefixo();
            edtPlaca->setFocus();
            return false;
        }
    }
    // Purchase data is required only for new vehicles: the invoice needs at least one digit, the
    // acquisition date must be complete and valid, and the price must be above zero.
    if (inserindo) {
        if (!edtNotaFiscal->text().contains(QRegularExpression(QStringLiteral("\\d"))))
            return Recusa(edtNotaFiscal, QStringLiteral("O campo \"Nº da Nota Fiscal da Compra do Veículo\" é Obrigatório!"));
        if (!dataValida(edtDataAquisicao))
            return Recusa(edtDataAquisicao, QStringLiteral("O campo \"Data de Aquisição da Compra do Veículo\" é Obrigatório!"));
        if (edtVlCompra->Valor() <= 0)
            return Recusa(edtVlCompra, QStringLiteral("O campo \"Valor de Compra do Veículo\" é Obrigatório!"));
    }
    // the new document goes up before anything is written; a failed upload stops the save
    m_enviado.clear();
    // Both are cleared on every validation, so tbtGravaClick never deletes a name left over from
    // an earlier attempt.
    m_substituido.clear();
    // The upload happens only when the document changed. The object key is Pasta followed by the
    // stored name built in EscolheDocumento.
    if (nmArquivoAnexo != nmArquivoAnterior) {
        bool enviou = false;
        // An exception shows its text, then reaches the failure message below, because enviou
        // stays false.
        try {
            enviou = armazenamento().AWS_S3_EnviarArquivo(Bucket, caminhoArquivoAnexo, Pasta + nmArquivoAnexo);
        } catch (const std::exception &e) {
            Geral().MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
        }
        if (!enviou) {
            Geral().MSG_OK(QStringLiteral("Erro ao Anexar Documento do Veículo!"), true);
            return false;
        }
        // Remembered so that tbtGravaClick can delete the object if the save then fails.
        m_enviado = nmArquivoAnexo;
    }
    return true;
}

void TfrmCadVeiculo::Parametros(TStoredProc &sp)
{
    // chave sends the combo's key, t trims text, and nulo turns blank text into SQL null.
    const auto chave = [](QComboBox *c) { return QVariant(TGeral::CbbChave(c)); };
    const auto t = [](const QString &s) { return QVariant(s.trimmed()); };
    const auto nulo = [](const QString &s) { return s.trimmed().isEmpty() ? VarNull() : QVariant(s.trimmed()); };
    sp.setParam(QStringLiteral("@nnVeiculo"), t(edtNumero->text()));
    sp.setParam(QStringLiteral("@dsPlaca"), t(edtPlaca->text()));
    sp.setParam(QStringLiteral("@dsRenavam"), t(edtRenavam->text()));
    sp.setParam(QStringLiteral("@idTipoFrota"), chave(cmbTipoFrota));
    sp.setParam(QStringLiteral("@idSubTipoFrota"), chave(cmbSubTipoFrota));
    sp.setParam(QStringLiteral("@dsChassi"), t(edtChassi->text()));
    sp.setParam(QStringLiteral("@idMarca"), chave(cmbMarca));
    sp.setParam(QStringLiteral("@idModelo"), chave(cmbModelo));
    sp.setParam(QStringLiteral("@nnAnoFabricacao"), t(edtAnoFabricacao->text()));
    sp.setParam(QStringLiteral("@nnAnoModelo"), t(edtAnoModelo->text()));
    sp.setParam(QStringLiteral("@dsTipoCombustivel"), t(cmbCombustivel->currentText()));
    sp.setParam(QStringLiteral("@dsCor"), t(cmbCor->currentText()));
    sp.setParam(QStringLiteral("@idCidadePlaca"), chave(cmbCidade));
    sp.setParam(QStringLiteral("@dsMotor"), t(edtMotor->text()));
    sp.setParam(QStringLiteral("@idTipoVeiculo"), chave(cmbTipoVeiculo));
    sp.setParam(QStringLiteral("@dsEspecie"), t(cmbEspecie->currentText()));
    sp.setParam(QStringLiteral("@nmNacionalidade"), t(cmbNacionalidade->currentText()));
    sp.setParam(QStringLiteral("@nmCategoriaPlaca"), t(cmbCategoriaPlaca->currentText()));
    sp.setParam(QStringLiteral("@flRastreado"), chkRastreado->isChecked());
    sp.setParam(QStringLiteral("@flPadronizado"), chkPlotado->isChecked());
    sp.setParam(QStringLiteral("@idFilial"), chave(cmbFilial));
    // A company key that is not positive (nothing chosen) is sent as null.
    sp.setParam(QStringLiteral("@idEmpresa"), TGeral::CbbChave(cmbEmpresa) > 0 ? chave(cmbEmpresa) : VarNull());
    sp.setParam(QStringLiteral("@nmProprietario"), t(edtProprietario->text()));
    sp.setParam(QStringLiteral("@flGravame"), chkSNG->isChecked());
    sp.setParam(QStringLiteral("@cdSNGCPFCNPJ"), t(TGeral::RetornaNumeros(edtSNGCPFCNPJ->text())));
    sp.setParam(QStringLiteral("@nmFinanceira"), t(edtFinanceira->text()));
    sp.setParam(QStringLiteral("@dsSNG"), t(edtNumeroGravame->text()));
    sp.setParam(QStringLiteral("@dsStatus"), t(edtStatusGravame->text()));
    sp.setParam(QStringLiteral("@vlLimiteCombustivel"), edtLimiteCombustivel->Valor());
    sp.setParam(QStringLiteral("@vlVeiculo"), edtValor->Valor());
    sp.setParam(QStringLiteral("@flInativo"), chkInativo->isChecked());
    // The date is sent only while Inativo is ticked; otherwise null, even if the field has text.
    sp.setParam(QStringLiteral("@dtInativo"), chkInativo->isChecked() ? dataDe(edtDataInativo) : VarNull());
    sp.setParam(QStringLiteral("@dsInativo"), t(edtDescricaoInativo->text()));
    // The status is derived here: 4 when inactive, 1 otherwise. This window never writes codes 2
    // and 3, although SetFields can show them.
    sp.setParam(QStringLiteral("@cdStatusVeiculo"), chkInativo->isChecked() ? 4 : 1);
    // The tracking value is sent only when Rastreado is ticked, otherwise null.
    sp.setParam(QStringLiteral("@vlRastreamento"), chkRastreado->isChecked() ? QVariant(edtVlRastreamento->Valor()) : VarNull());
    sp.setParam(QStringLiteral("@nnCRV"), nulo(edtCRV->text()));
    sp.setParam(QStringLiteral("@nnSegCRV"), nulo(edtSegCRV->text()));
    sp.setParam(QStringLiteral("@dtAquisicao"), dataDe(edtDataAquisicao));
    sp.setParam(QStringLiteral("@vlCompra"), edtVlCompra->Valor());
    sp.setParam(QStringLiteral("@cdNotaFiscal"), nulo(edtNotaFiscal->text()));
    sp.setParam(QStringLiteral("@cdCNPJ"), nulo(TGeral::RetornaNumeros(edtCNPJ->text())));
    // FIPE codes are only passed through; 0 means absent and is sent as null.
    sp.setParam(QStringLiteral("@cdTipoVeiculoFIPE"), cdTipoVeiculoFIPE > 0 ? QVariant(cdTipoVeiculoFIPE) : VarNull());
    sp.setParam(QStringLiteral("@dsTipoVeiculoFIPE"), nulo(edtTipoVeiculoFIPE->text()));
    sp.setParam(QStringLiteral("@cdMarcaFIPE"), cdMarcaFIPE > 0 ? QVariant(cdMarcaFIPE) : VarNull());
    sp.setParam(QStringLiteral("@dsMarcaFIPE"), nulo(edtMarcaFIPE->text()));
    sp.setParam(QStringLiteral("@cdModeloFIPE"), cdModeloFIPE > 0 ? QVariant(cdModeloFIPE) : VarNull());
    sp.setParam(QStringLiteral("@dsModeloFIPE"), nulo(edtModeloFIPE->text()));
    sp.setParam(QStringLiteral("@cdAnoCombustivelFIPE"), nulo(cdAnoCombustivelFIPE));
    sp.setParam(QStringLiteral("@dsAnoCombustivelFIPE"), nulo(edtAnoCombustivelFIPE->text()));
    sp.setParam(QStringLiteral("@cdMesReferenciaFIPE"), cdMesReferenciaFIPE > 0 ? QVariant(cdMesReferenciaFIPE) : VarNull());
    sp.setParam(QStringLiteral("@dsMesReferenciaFIPE"), nulo(edtMesReferenciaFIPE->text()));
    sp.setParam(QStringLiteral("@idFuncionarioCondutor"), idFuncionarioCondutor > 0 ? QVariant(idFuncionarioCondutor) : VarNull());
    // temporary transfer, lien date, plotting and remark are not this window's: left unset, kept
}

QString TfrmCadVeiculo::Snapshot(int id) const
{
    // Same columns and joins as the list, for one vehicle. A missing vehicle, or one the inner
    // joins leave out, gives "{}".
    TQuery q(QStringLiteral("Select ") + Campos() + QStringLiteral(" From ") + De() + QStringLiteral(" Where V.idVeiculo = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    if (q.eof())
        return QStringLiteral("{}");
    // written by hand: the members keep the list's column order
    QStringList membros;
    // One member per kRotulos entry, in table order, keyed by the display label, for example
    // "Placa":"ABC-1234".
    for (const auto &[coluna, rotulo] : kRotulos) {
        const TField f = q.field(QLatin1String(coluna));
        const QVariant v = f.value();
        QString valor;
        // Null becomes a JSON null. Dates become quoted ISO strings with milliseconds. Numbers
        // keep their JSON form, so 12.5 stays 12.5. Everything else becomes a quoted, escaped
        // string.
        if (v.isNull())
            valor = QStringLiteral("null");
        else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            valor = u'"' + f.asDateTime().toString(Qt::ISODateWithMs) + u'"';
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            valor = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), QJsonValue::fromVariant(v)}}).toJson(QJsonDocument::Compact)).mid(5).chopped(1);
        else
            valor = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), f.asString()}}).toJson(QJsonDocument::Compact)).mid(5).chopped(1);
        // Each value, and the label here, is serialized by wrapping it as {"v":x}, then dropping
        // the first five characters {"v": and the closing brace. What remains is the JSON text of
        // x alone, escapes included.
        const QString chave = QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("v"), QString::fromUtf8(rotulo)}}).toJson(QJsonDocument::Compact)).mid(5).chopped(1);
        membros << chave + u':' + valor;
    }
    return u'{' + membros.join(u',') + u'}';
}

void TfrmCadVeiculo::GravaAuditoria(const QString &operacao, const QString &antes, const QString &depois)
{
    // Writes one audit row with the server time, the login, ChaveID and both snapshots. A -1
    // return throws out of SetInsert or SetUpdate, so m_gravouTudo stays false.
    TStoredProc sp(nullptr, QStringLiteral("SPIfrtVeiculoBAK"));
    sp.setParam(QStringLiteral("@dtBak"), Geral().DataServidor());
    sp.setParam(QStringLiteral("@cdOperacao"), operacao);
    sp.setParam(QStringLiteral("@nmLogin"), Geral().nmLogin);
    sp.setParam(QStringLiteral("@idVeiculo"), ChaveID);
    sp.setParam(QStringLiteral("@dsAntes"), antes);
    sp.setParam(QStringLiteral("@dsDepois"), depois);
    sp.execProc();
    // retorno -1 is the stored procedure's failure signal, as for the other procedures here.
    if (sp.retorno() == -1)
        throw DbError(QStringLiteral("Não foi possível gravar o histórico do veículo."));
}

void TfrmCadVeiculo::GravaDocumento()
{
    if (nmArquivoAnexo == nmArquivoAnterior)
        return;   // the document was kept: storage and its row stay as they are
    // With no known document row a new one is inserted with flag 1; otherwise the existing row is
    // updated to the new name and size.
    if (idArquivoDocumento <= 0) {
        TStoredProc sp(nullptr, QStringLiteral("SPIfrtArquivoVeiculo2"));
        sp.setParam(QStringLiteral("@idVeiculo"), ChaveID).setParam(QStringLiteral("@nmArquivo"), nmArquivoAnexo).setParam(QStringLiteral("@dsTamanho"), dsTamanho)
            .setParam(QStringLiteral("@flDocumentoVeiculo"), 1);
        sp.execProc();
        if (sp.retorno() == -1)
            throw DbError(QStringLiteral("Erro ao Anexar Documento do Veículo!"));
    } else {
        TStoredProc sp(nullptr, QStringLiteral("SPUfrtArquivoVeiculo_Documento"));
        sp.setParam(QStringLiteral("@idArquivoVeiculo"), idArquivoDocumento).setParam(QStringLiteral("@nmArquivo"), nmArquivoAnexo)
            .setParam(QStringLiteral("@dsTamanho"), dsTamanho);
        sp.execProc();
        if (sp.retorno() == -1)
            throw DbError(QStringLiteral("Erro ao Anexar Documento do Veículo!"));
        // The old object is queued here; tbtGravaClick deletes it only after a successful save.
        if (!nmArquivoAnterior.isEmpty())
            m_substituido = nmArquivoAnterior;
    }
}

// Inside the save's transaction: the vehicle, its document row and its audit row.
void TfrmCadVeiculo::SetInsert()
{
    // Reset first, so an early return or an exception leaves it false for tbtGravaClick.
    m_gravouTudo = false;
    Parametros(SPI);
    SPI.execProc();
    // On failure neither the document row nor the audit row is written.
    if (SPI.retorno() == -1)
        return;
    // The new key returns in the output parameter @idVeiculo. It must be set before GravaDocumento
    // and the audit, which both use ChaveID.
    ChaveID = idVeiculo = SPI.param(QStringLiteral("@idVeiculo")).toInt();
    GravaDocumento();
    GravaAuditoria(QStringLiteral("I"), QStringLiteral("{}"), Snapshot(ChaveID));
    m_gravouTudo = true;
}

void TfrmCadVeiculo::SetUpdate()
{
    m_gravouTudo = false;
    // The "before" snapshot must be taken before SPU changes the row.
    const QString antes = Snapshot(ChaveID);
    // The key is set apart from Parametros, which sets only the data parameters shared with the
    // insert.
    SPU.setParam(QStringLiteral("@idVeiculo"), ChaveID);
    Parametros(SPU);
    SPU.execProc();
    if (SPU.retorno() == -1)
        return;
    GravaDocumento();
    GravaAuditoria(QStringLiteral("U"), antes, Snapshot(ChaveID));
    m_gravouTudo = true;
}

void TfrmCadVeiculo::tbtGravaClick()
{
    // The operation is captured before the base's save, so a transition into browse (b) can be
    // detected afterwards.
    const TOperacao op = Op();
    TfrmCad_SPMestreDetalhe::tbtGravaClick();
    // Counts as saved only if SetInsert or SetUpdate finished, the form is now browsing, and it
    // was not browsing before the call. For example, a committed insert ends in b with
    // m_gravouTudo true.
    const bool gravou = m_gravouTudo && Op() == TOperacao::b && op != TOperacao::b;
    m_gravouTudo = false;
    // after the commit, the replaced object goes; after a failure, the one just sent
    const QString apaga = gravou ? m_substituido : m_enviado;
    m_enviado.clear();
    m_substituido.clear();
    // With nothing sent or replaced, storage is not touched.
    if (!apaga.isEmpty()) {
        try {
            armazenamento().AWS_S3_DeletarArquivo(Bucket, Pasta + apaga);
        } catch (...) {
            // an object left behind costs storage only; the record is what matters
        }
    }
}

void TfrmCadVeiculo::SetDelete()
{
    SPD.setParam(QStringLiteral("@idVeiculo"), ChaveID);
    SPD.execProc();
}

void TfrmCadVeiculo::tbtExcluiClick()
{
    // The key and the snapshot are taken before the base deletes the row, because afterwards the
    // row is gone and ChaveID may refer to another record.
    const int id = ChaveID;
    const QString antes = id > 0 ? Snapshot(id) : QString();
    TfrmCad_SPMestreDetalhe::tbtExcluiClick();
    // the audit row only for a deletion that really happened
    if (id > 0 && Geral().Volte(QStringLiteral("Select idVeiculo From frtVeiculo Where idVeiculo = :id"), QStringLiteral("idVeiculo"),
                                SqlParams{{QStringLiteral("id"), id}}).isNull()) {
        const int atual = ChaveID;
        // GravaAuditoria uses ChaveID, so the deleted key is put back for the call and the current
        // key restored afterwards.
        ChaveID = id;
        GravaAuditoria(QStringLiteral("D"), antes, QStringLiteral("{}"));
        ChaveID = atual;
    }
}

// ---------- files, document, driver, pickers ----------

void TfrmCadVeiculo::EscolheDocumento(const QString &caminho)
{
    // Only records the choice: Valida uploads the file and GravaDocumento writes the row. The
    // stored name combines CarimboAnexoServidor with the cleaned file name; the field shows only
    // the cleaned name.
    const QString nome = LimparNomeArquivo(QFileInfo(caminho).fileName());
    nmArquivoAnexo = NomeArmazenado(CarimboAnexoServidor(), nome);
    caminhoArquivoAnexo = caminho;
    dsTamanho = FormatarTamanhoDeArquivo(TamanhoDoArquivo(caminho));
    edtArquivo->setText(nome);
}

void TfrmCadVeiculo::IncluiArquivo(const QString &caminho)
{
    btnIncluiArquivo->setText(QStringLiteral("Aguarde..."));
    btnIncluiArquivo->setEnabled(false);
    // Restaura's destructor resets the button text and enables it on every exit path.
    struct Restaura {
        TfrmCadVeiculo *w;
        ~Restaura()
        {
            w->btnIncluiArquivo->setText(QStringLiteral("Incluir"));
            w->btnIncluiArquivo->setEnabled(true);
        }
    } restaura{this};
    try {
        const QString nome = NomeArmazenado(CarimboAnexoServidor(), LimparNomeArquivo(QFileInfo(caminho).fileName()));
        // Unlike the vehicle document, extra files are uploaded and recorded at once, outside the
        // save, with flag 0.
        if (!armazenamento().AWS_S3_EnviarArquivo(Bucket, caminho, Pasta + nome))
            throw DbError(QStringLiteral("Não foi possível anexar o arquivo ") + caminho);
        TStoredProc sp(nullptr, QStringLiteral("SPIfrtArquivoVeiculo2"));
        sp.setParam(QStringLiteral("@idVeiculo"), ChaveID).setParam(QStringLiteral("@nmArquivo"), nome)
            .setParam(QStringLiteral("@dsTamanho"), FormatarTamanhoDeArquivo(TamanhoDoArquivo(caminho))).setParam(QStringLiteral("@flDocumentoVeiculo"), 0);
        // If the row insert throws, the object just uploaded is deleted and the exception rethrown
        // to the outer handler.
        try {
            sp.execProc();
        } catch (...) {
            armazenamento().AWS_S3_DeletarArquivo(Bucket, Pasta + nome);
            throw;
        }
        MontaArquivos();
    } catch (...) {
        // Every failure ends in this one generic message.
        Geral().MSG_OK(QStringLiteral("Falha ao anexar arquivos!"), true);
    }
}

void TfrmCadVeiculo::BaixaArquivo(const QString &pasta)
{
    QTreeWidgetItem *it = lsvArquivos->currentItem();
    if (!it) {
        Geral().MSG_OK(QStringLiteral("Selecione o arquivo que deseja baixar"));
        return;
    }
    // only the bare, cleaned name lands in the chosen folder
    const QString nome = LimparNomeArquivo(QFileInfo(it->text(0)).fileName());
    try {
        // Column 2 holds the stored name used as the storage key. The local file is written into
        // pasta under the cleaned name.
        armazenamento().AWS_S3_BaixarArquivo(Bucket, Pasta + it->text(2), QDir(pasta).filePath(nome));
        Geral().MSG_OK(QStringLiteral("Download Concluído!"));
    } catch (const std::exception &e) {
        Geral().MSG_OK(QStringLiteral("ERRO: ") + QString::fromUtf8(e.what()), true);
    }
}

void TfrmCadVeiculo::VisualizaArquivo()
{
    QTreeWidgetItem *it = lsvArquivos->currentItem();
    if (!it) {
        Geral().MSG_OK(QStringLiteral("Selecione o Arquivo que deseja Visualizar"));
        return;
    }
    // The viewer is looked up by name at run time; if it is not registered, nothing happens.
    if (!RegistroJanelas::existeChamada(QStringLiteral("TfrmVerArquivosNaNuvem")))
        return;
    RegistroJanelas::chama(QStringLiteral("TfrmVerArquivosNaNuvem"),
                           {{QStringLiteral("parent"), QVariant::fromValue<QWidget *>(this)},
                            {QStringLiteral("bucket"), Bucket},
                            {QStringLiteral("pasta"), Pasta},
                            {QStringLiteral("arquivos"), QStringList{it->text(2)}},
                            {QStringLiteral("nomes"), QStringList{it->text(0)}}});
}

void TfrmCadVeiculo::EscolheCondutor()
{
    TfrmListaFuncionarioAtivo dlg(this);
    // Cancelling leaves the current driver unchanged.
    if (dlg.exec() != ModalResult::OK)
        return;
    idFuncionarioCondutor = dlg.idFuncionario;
    // The name is shown in upper case; only idFuncionarioCondutor is saved.
    edtCondutor->setText(dlg.nmFuncionario.trimmed().toUpper());
    edtCondutor->setCursorPosition(0);
}

void TfrmCadVeiculo::AbreRegistro(QComboBox *lista, int codigoMenu, const char *classe)
{
    // edits only with the register's own menu right; otherwise look-up only
    const bool consulta = !Permissoes::Permitido(codigoMenu, Geral().Permissoes, Geral().Negacoes);
    // The register opens 25 pixels in from this window's left edge, at its top.
    const QPoint p = mapToGlobal(QPoint(25, 0));
    int r = 0;
    const QString c = QLatin1String(classe);
    // abre only carries a type: the null pointer chooses which register class CriaFormSP creates.
    // frm is deleted once CriaFormSP returns.
    const auto abre = [&](auto *tipo) {
        using T = std::remove_pointer_t<decltype(tipo)>;
        T *frm = nullptr;
        r = Geral().CriaFormSP(frm, true, consulta, p.x(), p.y());
        delete frm;
    };
    // Coringa is cleared so that an id left by another window is not taken as this register's
    // selection.
    Geral().Coringa.clear();
    // Any class name not matched below opens the model register.
    if (c == QLatin1String("TfrmCadTipoVeiculo"))
        abre(static_cast<TfrmCadTipoVeiculo *>(nullptr));
    else if (c == QLatin1String("TfrmCadTipoFrota"))
        abre(static_cast<TfrmCadTipoFrota *>(nullptr));
    else if (c == QLatin1String("TfrmCadSubTipoFrota"))
        abre(static_cast<TfrmCadSubTipoFrota *>(nullptr));
    else if (c == QLatin1String("TfrmCadMarca"))
        abre(static_cast<TfrmCadMarca *>(nullptr));
    else
        abre(static_cast<TfrmCadModelo *>(nullptr));
    // The selection changes only on an OK result with a positive id in Coringa.
    if (r != ModalResult::OK || Geral().Coringa.toInt() <= 0)
        return;
    const int id = Geral().Coringa.toInt();
    if (lista == cmbModelo) {
        // a model brings its brand
        const int marca = Geral().Volte(QStringLiteral("Select idMarca From frtModelo Where idModelo = :id"), QStringLiteral("idMarca"),
                                        SqlParams{{QStringLiteral("id"), id}}, 0).toInt();
        // RetornaDados runs twice: first so the brand can be selected, then to load that brand's
        // models so the new model can be found.
        RetornaDados();
        cmbMarca->setCurrentIndex(TGeral::RetornaIndexComboBox(cmbMarca, marca));
        RetornaDados();
    } else {
        RetornaDados();
    }
    lista->setCurrentIndex(TGeral::RetornaIndexComboBox(lista, id));
    // A newly chosen fleet type also needs a number, and activated does not fire on
    // setCurrentIndex.
    if (lista == cmbTipoFrota)
        cmbTipoFrotaChange();
    lista->setFocus();
}

void TfrmCadVeiculo::IncluiObservacao()
{
    TfrmCadObservacao dlg(this);
    // The new observation is saved under the current user and the server time; the date in the
    // dialog is for display only.
    dlg.Prepara(Geral().Nome, Geral().DataServidor(), QString(), false);
    if (dlg.exec() != ModalResult::OK)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPIfrtObservacaoVeiculo"));
    sp.setParam(QStringLiteral("@idVeiculo"), ChaveID).setParam(QStringLiteral("@idUsuario"), Geral().idUsuario)
        .setParam(QStringLiteral("@dtRegistro"), Geral().DataServidor()).setParam(QStringLiteral("@dsOBS"), dlg.Texto());
    sp.execProc();
    // A return of 1 means saved. Anything else shows an error message and leaves the list as it
    // is.
    Geral().MSG_OK(sp.retorno() == 1 ? QStringLiteral("Observação Salva com Sucesso.") : QStringLiteral("Ocorreu um Erro ao Salvar."), sp.retorno() != 1);
    if (sp.retorno() == 1)
        MontaObservacoes();
}

void TfrmCadVeiculo::AlteraObservacao()
{
    QTreeWidgetItem *it = lsvObservacoes->currentItem();
    if (!it) {
        Geral().MSG_OK(QStringLiteral("Selecione a Observação que Deseja Alterar."));
        return;
    }
    TfrmCadObservacao dlg(this);
    // The dialog shows the current user and time, not the original author's. The update also
    // records the editing user and the server time as the registrant.
    dlg.Prepara(Geral().Nome, Geral().DataServidor(), it->text(2), true);
    if (dlg.exec() != ModalResult::OK)
        return;
    TStoredProc sp(nullptr, QStringLiteral("SPUfrtObservacaoVeiculo"));
    // The observation's key comes from column 0's UserRole data, set in MontaObservacoes.
    sp.setParam(QStringLiteral("@idObsVeiculo"), it->data(0, Qt::UserRole)).setParam(QStringLiteral("@idVeiculo"), ChaveID)
        .setParam(QStringLiteral("@idUsuario"), Geral().idUsuario).setParam(QStringLiteral("@dtRegistro"), Geral().DataServidor())
        .setParam(QStringLiteral("@dsOBS"), dlg.Texto());
    sp.execProc();
    Geral().MSG_OK(sp.retorno() == 1 ? QStringLiteral("Observação Alterada com Sucesso.") : QStringLiteral("Ocorreu um Erro ao Alterar."), sp.retorno() != 1);
    if (sp.retorno() == 1)
        MontaObservacoes();
}

void TfrmCadVeiculo::tbtHistoricoClick()
{
    // Reads the list's current row, so nothing happens without an open, non-empty list.
    if (!QRY->active() || QRY->isEmpty())
        return;
    TfrmHistoricoVeiculo h(this);
    h.idVeiculo = int(QRY->field(QStringLiteral("idVeiculo")).asInteger());
    h.lblNumero->setText(QStringLiteral("Nº  ") + texto(QRY, "nnVeiculo"));
    h.lblPlaca->setText(QStringLiteral("Placa:  ") + texto(QRY, "dsPlaca"));
    h.exec();
}
