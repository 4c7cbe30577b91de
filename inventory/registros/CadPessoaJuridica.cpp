#include "inventory/registros/CadPessoaJuridica.h"
#include "app/Geral.h"
#include "app/Validacao.h"
#include "inventory/Campos.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace Inventario;

TfrmCadPessoaJuridica::TfrmCadPessoaJuridica(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Pessoa Jurídica"));
    CodigosPermissao(this, CodigoJanela);
    cmbLocalizaPor->addItem(QStringLiteral("Nome Fantasia"), QStringLiteral("P.nmPessoa"));
    cmbLocalizaPor->addItem(QStringLiteral("Razão Social"), QStringLiteral("PJ.nmRazaoSocial"));
    cmbLocalizaPor->addItem(QStringLiteral("CNPJ"), QStringLiteral("PJ.cdCNPJ"));

    SPI.setProcedureName(QStringLiteral("SPNItbgPessoaJuridica"));
    SPU.setProcedureName(QStringLiteral("SPNUtbgPessoaJuridica"));
    SPD.setProcedureName(QStringLiteral("SPNDtbgPessoaJuridica"));

    auto *f = new QFormLayout(tbsDados);
    edtRazaoSocial = NovoEdit(tbsDados, "edtRazaoSocial", 70);
    edtCNPJ = NovoEdit(tbsDados, "edtCNPJ", 0);
    edtCNPJ->setInputMask(MascaraCNPJ);
    edtCNPJ->setMaximumWidth(180);
    edtNomeFantasia = NovoEdit(tbsDados, "edtNomeFantasia", 50);
    edtTelefones = NovoEdit(tbsDados, "edtTelefones", 200);
    edtEmail = NovoEdit(tbsDados, "edtEmail", 70);
    f->addRow(QStringLiteral("Razão Social"), edtRazaoSocial);
    f->addRow(QStringLiteral("CNPJ"), edtCNPJ);
    f->addRow(QStringLiteral("Nome Fantasia"), edtNomeFantasia);
    f->addRow(QStringLiteral("Telefones"), edtTelefones);
    f->addRow(QStringLiteral("E-mail"), edtEmail);
    auto *area = new QGroupBox(QStringLiteral("Área Cliente"), tbsDados);
    auto *fa = new QFormLayout(area);
    edtEmailResponsavel = NovoEdit(area, "edtEmailResponsavel", 70);
    edtSenha = NovoEdit(area, "edtSenha", 100);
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
    const bool umRegistro = Op() != TOperacao::l && !Editando(Op()) && !PreencherCampos && idPessoaFiltro > 0;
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
    SPI.setParam(QStringLiteral("@cdTelefones"), TextoOuNulo(edtTelefones));
    SPI.setParam(QStringLiteral("@dsEmail"), TextoOuNulo(edtEmail));
    SPI.setParam(QStringLiteral("@nmRazaoSocial"), edtRazaoSocial->text().trimmed());
    SPI.setParam(QStringLiteral("@cdCNPJ"), TGeral::RetornaNumeros(edtCNPJ->text()));
    SPI.setParam(QStringLiteral("@dsSenha"), SenhaParaGravar());
    SPI.setParam(QStringLiteral("@dsEmailResponsavel"), TextoOuNulo(edtEmailResponsavel));
}

void TfrmCadPessoaJuridica::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idPessoa"), ChaveID);
    SPU.setParam(QStringLiteral("@nmPessoa"), edtNomeFantasia->text().trimmed());
    SPU.setParam(QStringLiteral("@flPessoaFisica"), false);
    SPU.setParam(QStringLiteral("@cdTelefones"), TextoOuNulo(edtTelefones));
    SPU.setParam(QStringLiteral("@dsEmail"), TextoOuNulo(edtEmail));
    SPU.setParam(QStringLiteral("@nmRazaoSocial"), edtRazaoSocial->text().trimmed());
    SPU.setParam(QStringLiteral("@cdCNPJ"), TGeral::RetornaNumeros(edtCNPJ->text()));
    SPU.setParam(QStringLiteral("@nmUsuarioConectado"), Geral().Nome);
    SPU.setParam(QStringLiteral("@dsSenha"), SenhaParaGravar());
    SPU.setParam(QStringLiteral("@dsEmailResponsavel"), TextoOuNulo(edtEmailResponsavel));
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
    if (!Editando(Op()))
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
    if (Editando(Op())) {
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
