#include "CadRegistros.h"
#include "Geral.h"
#include "Permissoes.h"
#include "Validacao.h"
#include "Visibilidade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QCryptographicHash>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

QLineEdit *novoEdit(QWidget *pai, const char *nome, int max)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

QCheckBox *novoChk(QWidget *pai, const char *nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

void codigos(QWidget *w, QAction *inclui, QAction *altera, QAction *exclui, int codigo)
{
    Permissoes::setTag(w, codigo);
    Permissoes::setTag(inclui, codigo + 1);
    Permissoes::setTag(altera, codigo + 2);
    Permissoes::setTag(exclui, codigo + 5);
}

const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");

bool editando(TOperacao op) { return op == TOperacao::i || op == TOperacao::u; }

QVariant textoOuNulo(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isEmpty() ? VarNull() : QVariant(t);
}

}

// ====================================================================== item groups

TfrmCadGrupoItem::TfrmCadGrupoItem(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro Grupo de Itens"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmGrupo"));
    cmbLocalizaPor->addItem(QStringLiteral("Código"), QStringLiteral("cdGrupo"));
    chkSomenteAtivos = Inventario::ChkLista(this, QStringLiteral("Somente Ativos"), true);
    chkSomenteAtivos->setObjectName(QStringLiteral("chkSomenteAtivos"));

    SPI.setProcedureName(QStringLiteral("SPIestGrupo"));
    SPU.setProcedureName(QStringLiteral("SPUestGrupo"));
    SPD.setProcedureName(QStringLiteral("SPDestGrupo"));

    auto *f = new QFormLayout(tbsDados);
    edtCodigo = novoEdit(tbsDados, "edtCodigo", 20);
    edtCodigo->setMaximumWidth(150);
    edtNome = novoEdit(tbsDados, "edtNome", 50);
    chkDesativado = novoChk(tbsDados, "chkDesativado", QStringLiteral("Desativado"));
    f->addRow(QStringLiteral("Cód. Grupo"), edtCodigo);
    f->addRow(QStringLiteral("Nome do Grupo"), edtNome);
    f->addRow(QString(), chkDesativado);
}

void TfrmCadGrupoItem::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idGrupo, nmGrupo, cdGrupo, flDesativado, Case When flDesativado = 1 Then 'Desativado' Else 'Ativado' End As Status"),
                   Tabela(QStringLiteral("estGrupo")) + QStringLiteral(" (NoLock)"), QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"),
                   chkSomenteAtivos->isChecked() ? QStringLiteral("flDesativado = 0") : QString());
}

void TfrmCadGrupoItem::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmGrupo"), QStringLiteral("Nome do Grupo"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdGrupo"), QStringLiteral("Cód.Grupo "), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Status"), QStringLiteral("Status"), 100, dbg, TSemFormato);
}

void TfrmCadGrupoItem::SetInsert()
{
    SPI.setParam(QStringLiteral("@cdGrupo"), textoOuNulo(edtCodigo));
    SPI.setParam(QStringLiteral("@nmGrupo"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
}

void TfrmCadGrupoItem::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idGrupo"), ChaveID);
    SPU.setParam(QStringLiteral("@cdGrupo"), textoOuNulo(edtCodigo));
    SPU.setParam(QStringLiteral("@nmGrupo"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@flDesativado"), chkDesativado->isChecked());
}

void TfrmCadGrupoItem::SetDelete() { SPD.setParam(QStringLiteral("@idGrupo"), ChaveID); }
void TfrmCadGrupoItem::SetKey() { ChaveID = SPI.param(QStringLiteral("@idGrupo")).toInt(); }

void TfrmCadGrupoItem::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idGrupo")).asInteger());
    edtCodigo->setText(QRY->field(QStringLiteral("cdGrupo")).asString());
    edtNome->setText(QRY->field(QStringLiteral("nmGrupo")).asString());
    chkDesativado->setChecked(QRY->field(QStringLiteral("flDesativado")).asBoolean());
}

void TfrmCadGrupoItem::Foco() { edtCodigo->setFocus(); }

void TfrmCadGrupoItem::tbtGravaClick()
{
    if (editando(Op()) && edtNome->text().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o nome do grupo."), false);
        edtNome->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

// ====================================================================== item types

TfrmCadTipoItem::TfrmCadTipoItem(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Tipos de Itens"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do tipo"), QStringLiteral("nmTipoItem"));
    chkSomenteAtivos = Inventario::ChkLista(this, QStringLiteral("Somente Ativos"), true);
    chkSomenteAtivos->setObjectName(QStringLiteral("chkSomenteAtivos"));

    SPI.setProcedureName(QStringLiteral("SPIestTipoItem2"));
    SPU.setProcedureName(QStringLiteral("SPUestTipoItem2"));
    SPD.setProcedureName(QStringLiteral("SPDestTipoItem"));

    auto *f = new QFormLayout(tbsDados);
    edtTipo = novoEdit(tbsDados, "edtTipo", 50);
    chkAtivo = novoChk(tbsDados, "chkAtivo", QStringLiteral("Ativo"));
    f->addRow(QStringLiteral("Tipo:"), edtTipo);
    f->addRow(QString(), chkAtivo);
}

void TfrmCadTipoItem::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("idTipoItem, nmTipoItem, flAtivo, Case When flAtivo = 1 Then 'Ativo' Else 'Inativo' End As Situacao"),
                   QStringLiteral("estTipoItem (NoLock)"), QStringLiteral("idTipoItem"), QStringLiteral("idTipoItem"),
                   chkSomenteAtivos->isChecked() ? QStringLiteral("flAtivo = 1") : QString());
}

void TfrmCadTipoItem::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmTipoItem"), QStringLiteral("Nome"), 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Situacao"), QStringLiteral("Situacao"), 100, dbg, TSemFormato);
}

void TfrmCadTipoItem::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmTipoItem"), edtTipo->text().trimmed());
    SPI.setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked() ? 1 : 0);
}

void TfrmCadTipoItem::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idTipoItem"), ChaveID);
    SPU.setParam(QStringLiteral("@nmTipoItem"), edtTipo->text().trimmed());
    SPU.setParam(QStringLiteral("@flAtivo"), chkAtivo->isChecked() ? 1 : 0);
}

void TfrmCadTipoItem::SetDelete() { SPD.setParam(QStringLiteral("@idTipoItem"), ChaveID); }
void TfrmCadTipoItem::SetKey() { ChaveID = SPI.param(QStringLiteral("@idTipoItem")).toInt(); }

void TfrmCadTipoItem::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idTipoItem")).asInteger());
    edtTipo->setText(QRY->field(QStringLiteral("nmTipoItem")).asString());
    chkAtivo->setChecked(QRY->field(QStringLiteral("Situacao")).asString() == QLatin1String("Ativo"));
}

void TfrmCadTipoItem::Foco() { edtTipo->setFocus(); }

void TfrmCadTipoItem::tbtGravaClick()
{
    if (editando(Op()) && edtTipo->text().trimmed().isEmpty()) {
        Geral().MSG_OK(QStringLiteral("Informe o nome do tipo de item."), false);
        edtTipo->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

// ====================================================================== makers and suppliers

TfrmCadEmpresaVinculada::TfrmCadEmpresaVinculada(QWidget *owner, const QString &tabela, const QString &chave, const QString &tituloNome)
    : TfrmCad_SP(owner), m_tabela(tabela), m_chave(chave), m_tituloNome(tituloNome)
{
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("P.nmPessoa"));
    cmbLocalizaPor->addItem(QStringLiteral("CNPJ"), QStringLiteral("PJ.cdCNPJ"));
    connect(cmbLocalizaPor, &QComboBox::currentIndexChanged, this, [this] {
        EdtTextoLocaliza->setInputMask(CampoLocaliza() == QLatin1String("PJ.cdCNPJ") ? kMascaraCNPJ : QString());
    });

    auto *f = new QFormLayout(tbsDados);
    auto *linha = new QHBoxLayout;
    edtNome = novoEdit(tbsDados, "edtNome", 0);
    edtNome->setReadOnly(true);
    btnPessoaJuridica = new QToolButton(tbsDados);
    btnPessoaJuridica->setObjectName(QStringLiteral("btnPessoaJuridica"));
    btnPessoaJuridica->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    btnPessoaJuridica->setToolTip(QStringLiteral("Pesquisar..."));
    linha->addWidget(edtNome, 1);
    linha->addWidget(btnPessoaJuridica);
    edtCNPJ = novoEdit(tbsDados, "edtCNPJ", 0);
    edtCNPJ->setReadOnly(true);
    edtTelefones = novoEdit(tbsDados, "edtTelefones", 0);
    edtTelefones->setReadOnly(true);
    f->addRow(tituloNome, linha);
    f->addRow(QStringLiteral("CNPJ"), edtCNPJ);
    f->addRow(QStringLiteral("Telefones"), edtTelefones);
    connect(btnPessoaJuridica, &QToolButton::clicked, this, [this] { Protegido([this] { btnPessoaJuridicaClick(); }); });
}

void TfrmCadEmpresaVinculada::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("X.%1, X.idPessoaJuridica, P.nmPessoa, PJ.cdCNPJ, P.cdTelefones").arg(m_chave),
                   Tabela(m_tabela) + QStringLiteral(" X (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = X.idPessoaJuridica"
                                                     " Inner Join tbgPessoa P (NoLock) On P.idPessoa = PJ.idPessoa"),
                   QStringLiteral("X.") + m_chave, QStringLiteral("P.nmPessoa"));
    // the CNPJ is stored as digits alone
    if (Op() == TOperacao::l && CampoLocaliza() == QLatin1String("PJ.cdCNPJ")) {
        QRY->bind(QStringLiteral(":TextoLocaliza"), likeContains(TGeral::RetornaNumeros(EdtTextoLocaliza->text())));
    }
}

void TfrmCadEmpresaVinculada::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmPessoa"), m_tituloNome, 300, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 130, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefone"), 200, dbg, TSemFormato);
}

void TfrmCadEmpresaVinculada::SetInsert() { SPI.setParam(QStringLiteral("@idPessoaJuridica"), idPessoaJuridica); }

void TfrmCadEmpresaVinculada::SetUpdate()
{
    SPU.setParam(QLatin1Char('@') + m_chave, ChaveID);
    SPU.setParam(QStringLiteral("@idPessoaJuridica"), idPessoaJuridica);
}

void TfrmCadEmpresaVinculada::SetDelete() { SPD.setParam(QLatin1Char('@') + m_chave, ChaveID); }
void TfrmCadEmpresaVinculada::SetKey() { ChaveID = SPI.param(QLatin1Char('@') + m_chave).toInt(); }

void TfrmCadEmpresaVinculada::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(m_chave).asInteger());
    idPessoaJuridica = int(QRY->field(QStringLiteral("idPessoaJuridica")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmPessoa")).asString());
    edtCNPJ->setText(QRY->field(QStringLiteral("cdCNPJ")).asString());
    edtTelefones->setText(QRY->field(QStringLiteral("cdTelefones")).asString());
}

void TfrmCadEmpresaVinculada::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    if (!NaoInclui)
        idPessoaJuridica = 0;   // a new record starts without an entity
}

void TfrmCadEmpresaVinculada::Foco() { btnPessoaJuridica->setFocus(); }

void TfrmCadEmpresaVinculada::tbtGravaClick()
{
    if (editando(Op()) && idPessoaJuridica <= 0) {
        Geral().MSG_OK(QStringLiteral("Escolha uma pessoa jurídica cadastrada."), false);
        btnPessoaJuridica->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadEmpresaVinculada::btnPessoaJuridicaClick()
{
    TfrmCadPessoaJuridica *frm = nullptr;
    const QPoint origem = mapToGlobal(QPoint(25, 25));
    const bool filtrar = Op() == TOperacao::u && idPessoaJuridica > 0;
    frm = new TfrmCadPessoaJuridica();
    frm->Secundaria = true;
    frm->Consulta = false;
    frm->setPosicao(origem.x(), origem.y());
    if (filtrar)
        frm->idPessoaFiltro = idPessoaJuridica;
    const int r = frm->exec();
    delete frm;
    if (r == ModalResult::OK)
        CarregaPessoaJuridica(Geral().Coringa.toInt());
}

void TfrmCadEmpresaVinculada::CarregaPessoaJuridica(int id)
{
    TQuery q;
    q.setSql(QStringLiteral("Select P.nmPessoa, PJ.cdCNPJ, P.cdTelefones From tbgPessoa P (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock)"
                            " On PJ.idPessoa = P.idPessoa Where P.idPessoa = :id"));
    q.bind(QStringLiteral(":id"), id);
    q.open();
    if (q.eof())
        return;
    idPessoaJuridica = id;
    edtNome->setText(q.field(QStringLiteral("nmPessoa")).asString());
    edtCNPJ->setText(q.field(QStringLiteral("cdCNPJ")).asString());
    edtTelefones->setText(q.field(QStringLiteral("cdTelefones")).asString());
}

TfrmCadFabricante::TfrmCadFabricante(QWidget *owner)
    : TfrmCadEmpresaVinculada(owner, QStringLiteral("estFabricante"), QStringLiteral("idFabricante"), QStringLiteral("Nome do Fabricante"))
{
    setWindowTitle(QStringLiteral("Cadastro de Fabricantes"));
    codigos(this, tbtInclui, tbtAltera, tbtExclui, CodigoJanela);
    SPI.setProcedureName(QStringLiteral("SPIestFabricante"));
    SPU.setProcedureName(QStringLiteral("SPUestFabricante"));
    SPD.setProcedureName(QStringLiteral("SPDestFabricante"));
}

TfrmCadFornecedor::TfrmCadFornecedor(QWidget *owner)
    : TfrmCadEmpresaVinculada(owner, QStringLiteral("estFornecedor"), QStringLiteral("idFornecedor"), QStringLiteral("Nome do Fornecedor"))
{
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    codigos(this, tbtInclui, tbtAltera, tbtExclui, CodigoJanela);
    SPI.setProcedureName(QStringLiteral("SPIestFornecedor"));
    SPU.setProcedureName(QStringLiteral("SPUestFornecedor"));
    SPD.setProcedureName(QStringLiteral("SPDestFornecedor"));
}

// ====================================================================== legal entities

TfrmCadPessoaJuridica::TfrmCadPessoaJuridica(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Pessoa Jurídica"));
    codigos(this, tbtInclui, tbtAltera, tbtExclui, CodigoJanela);
    cmbLocalizaPor->addItem(QStringLiteral("Nome Fantasia"), QStringLiteral("P.nmPessoa"));
    cmbLocalizaPor->addItem(QStringLiteral("Razão Social"), QStringLiteral("PJ.nmRazaoSocial"));
    cmbLocalizaPor->addItem(QStringLiteral("CNPJ"), QStringLiteral("PJ.cdCNPJ"));

    SPI.setProcedureName(QStringLiteral("SPNItbgPessoaJuridica"));
    SPU.setProcedureName(QStringLiteral("SPNUtbgPessoaJuridica"));
    SPD.setProcedureName(QStringLiteral("SPNDtbgPessoaJuridica"));

    auto *f = new QFormLayout(tbsDados);
    edtRazaoSocial = novoEdit(tbsDados, "edtRazaoSocial", 70);
    edtCNPJ = novoEdit(tbsDados, "edtCNPJ", 0);
    edtCNPJ->setInputMask(kMascaraCNPJ);
    edtCNPJ->setMaximumWidth(180);
    edtNomeFantasia = novoEdit(tbsDados, "edtNomeFantasia", 50);
    edtTelefones = novoEdit(tbsDados, "edtTelefones", 200);
    edtEmail = novoEdit(tbsDados, "edtEmail", 70);
    f->addRow(QStringLiteral("Razão Social"), edtRazaoSocial);
    f->addRow(QStringLiteral("CNPJ"), edtCNPJ);
    f->addRow(QStringLiteral("Nome Fantasia"), edtNomeFantasia);
    f->addRow(QStringLiteral("Telefones"), edtTelefones);
    f->addRow(QStringLiteral("E-mail"), edtEmail);
    auto *area = new QGroupBox(QStringLiteral("Área Cliente"), tbsDados);
    auto *fa = new QFormLayout(area);
    edtEmailResponsavel = novoEdit(area, "edtEmailResponsavel", 70);
    edtSenha = novoEdit(area, "edtSenha", 100);
    edtSenha->setEchoMode(QLineEdit::Password);
    fa->addRow(QStringLiteral("E-mail Responsável"), edtEmailResponsavel);
    fa->addRow(QStringLiteral("Senha"), edtSenha);
    f->addRow(area);
    edtCNPJ->installEventFilter(this);
}

void TfrmCadPessoaJuridica::FormShow()
{
    const bool reexibida = jaExibida();
    TfrmCad_SP::FormShow();
    if (!reexibida && Inclui)
        Protegido([this] { tbtIncluiClick(); });
}

void TfrmCadPessoaJuridica::MontaQry(bool PreencherCampos)
{
    const QString campos = QStringLiteral("P.idPessoa, P.nmPessoa, PJ.nmRazaoSocial, PJ.cdCNPJ, P.cdTelefones, P.dsEmail, PJ.dsEmailResponsavel, PJ.dsSenha");
    const QString de = QStringLiteral("tbgPessoa P (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = P.idPessoa");
    const bool cnpj = Op() == TOperacao::l && CampoLocaliza() == QLatin1String("PJ.cdCNPJ");
    if (cnpj) {
        // the CNPJ is searched whole, digits alone
        QRY->setSql(QStringLiteral("Select %1 From %2 Where PJ.cdCNPJ = :cnpj Order By P.nmPessoa").arg(campos, de));
        QRY->bind(QStringLiteral(":cnpj"), TGeral::RetornaNumeros(EdtTextoLocaliza->text()));
        return;
    }
    const bool umRegistro = Op() != TOperacao::l && !editando(Op()) && !PreencherCampos && idPessoaFiltro > 0;
    MontaQryPadrao(PreencherCampos, campos, de, QStringLiteral("P.idPessoa"), QStringLiteral("P.nmPessoa"),
                   umRegistro ? QStringLiteral("P.idPessoa = :idPessoaFiltro") : QString(), 25);
    if (umRegistro)
        QRY->bind(QStringLiteral(":idPessoaFiltro"), idPessoaFiltro);
}

void TfrmCadPessoaJuridica::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome Fantasia"), 220, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmRazaoSocial"), QStringLiteral("Razão Social"), 220, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefones"), 150, dbg, TSemFormato);
}

QString TfrmCadPessoaJuridica::MD5(const QString &texto)
{
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

QVariant TfrmCadPessoaJuridica::SenhaParaGravar() const
{
    const QString t = edtSenha->text();
    if (t.isEmpty())
        return VarNull();
    if (Op() == TOperacao::u && !m_placeholder.isEmpty() && t == m_placeholder)
        return m_senhaArmazenada;   // untouched: the stored digest goes back as it was
    return MD5(t);
}

void TfrmCadPessoaJuridica::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmPessoa"), edtNomeFantasia->text().trimmed());
    SPI.setParam(QStringLiteral("@flPessoaFisica"), false);
    SPI.setParam(QStringLiteral("@cdTelefones"), textoOuNulo(edtTelefones));
    SPI.setParam(QStringLiteral("@dsEmail"), textoOuNulo(edtEmail));
    SPI.setParam(QStringLiteral("@nmRazaoSocial"), edtRazaoSocial->text().trimmed());
    SPI.setParam(QStringLiteral("@cdCNPJ"), TGeral::RetornaNumeros(edtCNPJ->text()));
    SPI.setParam(QStringLiteral("@dsSenha"), SenhaParaGravar());
    SPI.setParam(QStringLiteral("@dsEmailResponsavel"), textoOuNulo(edtEmailResponsavel));
}

void TfrmCadPessoaJuridica::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idPessoa"), ChaveID);
    SPU.setParam(QStringLiteral("@nmPessoa"), edtNomeFantasia->text().trimmed());
    SPU.setParam(QStringLiteral("@flPessoaFisica"), false);
    SPU.setParam(QStringLiteral("@cdTelefones"), textoOuNulo(edtTelefones));
    SPU.setParam(QStringLiteral("@dsEmail"), textoOuNulo(edtEmail));
    SPU.setParam(QStringLiteral("@nmRazaoSocial"), edtRazaoSocial->text().trimmed());
    SPU.setParam(QStringLiteral("@cdCNPJ"), TGeral::RetornaNumeros(edtCNPJ->text()));
    SPU.setParam(QStringLiteral("@nmUsuarioConectado"), Geral().Nome);
    SPU.setParam(QStringLiteral("@dsSenha"), SenhaParaGravar());
    SPU.setParam(QStringLiteral("@dsEmailResponsavel"), textoOuNulo(edtEmailResponsavel));
}

void TfrmCadPessoaJuridica::SetDelete() { SPD.setParam(QStringLiteral("@idPessoa"), ChaveID); }
void TfrmCadPessoaJuridica::SetKey() { ChaveID = SPI.param(QStringLiteral("@idPessoa")).toInt(); }

void TfrmCadPessoaJuridica::SetFields()
{
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idPessoa")).asInteger());
    edtNomeFantasia->setText(QRY->field(QStringLiteral("nmPessoa")).asString());
    edtRazaoSocial->setText(QRY->field(QStringLiteral("nmRazaoSocial")).asString());
    {
        const QSignalBlocker b(edtCNPJ);
        edtCNPJ->setText(QRY->field(QStringLiteral("cdCNPJ")).asString());
    }
    edtTelefones->setText(QRY->field(QStringLiteral("cdTelefones")).asString());
    edtEmail->setText(QRY->field(QStringLiteral("dsEmail")).asString());
    edtEmailResponsavel->setText(QRY->field(QStringLiteral("dsEmailResponsavel")).asString());
    // the box never shows the stored digest itself
    m_senhaArmazenada = QRY->field(QStringLiteral("dsSenha")).asString();
    m_placeholder = m_senhaArmazenada.isEmpty() ? QString() : MD5(m_senhaArmazenada);
    edtSenha->setText(m_placeholder);
}

void TfrmCadPessoaJuridica::Foco() { edtRazaoSocial->setFocus(); }

void TfrmCadPessoaJuridica::edtCNPJExit()
{
    if (!editando(Op()))
        return;
    const QString cnpj = TGeral::RetornaNumeros(edtCNPJ->text());
    if (cnpj.isEmpty())
        return;
    if (!ValidaCNPJ(cnpj)) {
        Geral().MSG_OK(QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"), false);
        return;
    }
    // a fresh look each time; the record being altered does not count as a duplicate of itself
    const QVariant outro = Geral().Volte(QStringLiteral("Select idPessoa From tbgPessoaJuridica (NoLock) Where cdCNPJ = :cnpj And idPessoa <> :id"),
                                         QStringLiteral("idPessoa"),
                                         SqlParams{{QStringLiteral(":cnpj"), cnpj}, {QStringLiteral(":id"), Op() == TOperacao::u ? ChaveID : 0}});
    if (!outro.isNull())
        Geral().MSG_OK(QStringLiteral("ATENÇÃO: \rEste CNPJ já existe no Sistema!\rEvite Duplicidade de Cadastro!"), false);
}

void TfrmCadPessoaJuridica::tbtGravaClick()
{
    if (editando(Op())) {
        if (edtNomeFantasia->text().trimmed().isEmpty()) {
            Geral().MSG_OK(QStringLiteral("Informe o Nome Fantasia"), false);
            edtNomeFantasia->setFocus();
            return;
        }
        if (edtRazaoSocial->text().trimmed().isEmpty()) {
            Geral().MSG_OK(QStringLiteral("Informe a Razão Social"), false);
            edtRazaoSocial->setFocus();
            return;
        }
    }
    TfrmCad_SP::tbtGravaClick();
}

bool TfrmCadPessoaJuridica::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the box checks it even when the mask is only partly filled
    if (watched == edtCNPJ && event->type() == QEvent::FocusOut)
        Protegido([this] { edtCNPJExit(); });
    return TfrmCad_SP::eventFilter(watched, event);
}
