/*
 * Registers legal entities. MontaQry joins tbgPessoa to tbgPessoaJuridica, SetFields copies the
 * current row into the edits, and the Set methods fill the SPI, SPU and SPD procedures that the
 * TfrmCad_SP base runs. The CNPJ is shown through an input mask but is stored and searched as
 * digits alone. Leaving the CNPJ box runs a validity and duplicate check through the event filter.
 * SetFields fills m_senhaArmazenada and m_placeholder, and SenhaParaGravar uses both to decide
 * what password goes back on save.
 */
#include "inventory/registros/CadPessoaJuridica.h"
#include "inventory/Larguras.h"
#include "app/Formatos.h"
#include "app/Geral.h"
#include "app/Validacao.h"
#include "framework/Layout.h"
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
    // FiltroLocaliza spots the CNPJ choice by comparing CampoLocaliza() with the literal
    // PJ.cdCNPJ, so the data string added below and that literal must stay identical.
    cmbLocalizaPor->addItem(QStringLiteral("Nome Fantasia"), QStringLiteral("P.nmPessoa"));
    cmbLocalizaPor->addItem(QStringLiteral("Razão Social"), QStringLiteral("PJ.nmRazaoSocial"));
    cmbLocalizaPor->addItem(QStringLiteral("CNPJ"), QStringLiteral("PJ.cdCNPJ"));

    SPI.setProcedureName(QStringLiteral("SPNItbgPessoaJuridica"));
    SPU.setProcedureName(QStringLiteral("SPNUtbgPessoaJuridica"));
    SPD.setProcedureName(QStringLiteral("SPNDtbgPessoaJuridica"));

    auto *f = new QFormLayout(tbsDados);
    edtRazaoSocial = Layout::Edit(f, QStringLiteral("Razão Social"), "edtRazaoSocial", 70);
    edtCNPJ = Layout::Edit(f, QStringLiteral("CNPJ"), "edtCNPJ");
    edtCNPJ->setInputMask(MascaraCNPJ);
    edtCNPJ->setMaximumWidth(180);
    edtNomeFantasia = Layout::Edit(f, QStringLiteral("Nome Fantasia"), "edtNomeFantasia", 50);
    edtTelefones = Layout::Edit(f, QStringLiteral("Telefones"), "edtTelefones", 200);
    edtEmail = Layout::Edit(f, QStringLiteral("E-mail"), "edtEmail", 70);
    auto *area = new QGroupBox(QStringLiteral("Área Cliente"), tbsDados);
    auto *fa = new QFormLayout(area);
    edtEmailResponsavel = Layout::Edit(fa, QStringLiteral("E-mail Responsável"), "edtEmailResponsavel", 70);
    edtSenha = Layout::Edit(fa, QStringLiteral("Senha"), "edtSenha", 100);
    edtSenha->setEchoMode(QLineEdit::Password);
    f->addRow(area);
    edtCNPJ->installEventFilter(this);
}

void TfrmCadPessoaJuridica::FormShow()
{
    // Read before the base FormShow runs, so the check sees the state from before this call. On a
    // later showing of the same window, Inclui does not start another insert.
    const bool reexibida = jaExibida();
    TfrmCad_SP::FormShow();
    if (!reexibida && Inclui)
        Protegido([this] { tbtIncluiClick(); });
}

void TfrmCadPessoaJuridica::MontaQry(bool PreencherCampos)
{
    // a caller's entity narrows the first rows only
    TFiltros filtros;
    // With idPessoaFiltro at 0 or below, or in the l operation, no filter is added and every
    // entity is listed. For example, idPessoaFiltro 7 outside l adds P.idPessoa = 7.
    if (Op() != TOperacao::l && idPessoaFiltro > 0)
        filtros.NaLista(QStringLiteral("P.idPessoa = :idPessoaFiltro"), {{QStringLiteral(":idPessoaFiltro"), idPessoaFiltro}});
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("P.idPessoa, P.nmPessoa, PJ.nmRazaoSocial, PJ.cdCNPJ, P.cdTelefones, P.dsEmail, PJ.dsEmailResponsavel, PJ.dsSenha"),
                   QStringLiteral("tbgPessoa P (NoLock) Inner Join tbgPessoaJuridica PJ (NoLock) On PJ.idPessoa = P.idPessoa"), QStringLiteral("P.idPessoa"),
                   QStringLiteral("P.nmPessoa"), filtros, 25);
}

TFiltro TfrmCadPessoaJuridica::FiltroLocaliza() const
{
    // the CNPJ is searched whole, digits alone
    if (CampoLocaliza() == QLatin1String("PJ.cdCNPJ"))
        return LocalizaIgual(QStringLiteral("PJ.cdCNPJ"), Formatos::SoDigitos(EdtTextoLocaliza->text()));
    return TfrmCad_SP::FiltroLocaliza();
}

void TfrmCadPessoaJuridica::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmPessoa"), QStringLiteral("Nome Fantasia"), 220, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmRazaoSocial"), QStringLiteral("Razão Social"), 220, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdCNPJ"), QStringLiteral("CNPJ"), 100, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefones"), 150, dbg, TSemFormato);
    Inventario::AjustaColunas(dbg, this);
}

QString TfrmCadPessoaJuridica::MD5(const QString &texto)
{
    // Returns the hex digest of the UTF-8 bytes: 32 lowercase characters. It hashes both typed
    // passwords and, in SetFields, the stored digest to make the placeholder.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

QVariant TfrmCadPessoaJuridica::SenhaParaGravar() const
{
    const QString t = edtSenha->text();
    // An empty box sends null, which is how an update clears the stored password.
    if (t.isEmpty())
        return VarNull();
    // The placeholder counts only on update; on insert any text is hashed as new. For example,
    // with stored digest D the box shows MD5(D): if left as is, D is sent, and any other text
    // sends MD5 of that text.
    if (Op() == TOperacao::u && !m_placeholder.isEmpty() && t == m_placeholder)
        return m_senhaArmazenada;   // untouched: the stored digest goes back as it was
    return MD5(t);
}

void TfrmCadPessoaJuridica::SetInsert()
{
    // Names are trimmed, empty optional fields become null through TextoOuNulo, and the CNPJ is
    // sent as digits. @flPessoaFisica is false on both insert and update.
    SPI.setParam(QStringLiteral("@nmPessoa"), edtNomeFantasia->text().trimmed());
    SPI.setParam(QStringLiteral("@flPessoaFisica"), false);
    SPI.setParam(QStringLiteral("@cdTelefones"), TextoOuNulo(edtTelefones));
    SPI.setParam(QStringLiteral("@dsEmail"), TextoOuNulo(edtEmail));
    SPI.setParam(QStringLiteral("@nmRazaoSocial"), edtRazaoSocial->text().trimmed());
    SPI.setParam(QStringLiteral("@cdCNPJ"), Formatos::SoDigitos(edtCNPJ->text()));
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
    SPU.setParam(QStringLiteral("@cdCNPJ"), Formatos::SoDigitos(edtCNPJ->text()));
    SPU.setParam(QStringLiteral("@nmUsuarioConectado"), Geral().Nome);
    SPU.setParam(QStringLiteral("@dsSenha"), SenhaParaGravar());
    SPU.setParam(QStringLiteral("@dsEmailResponsavel"), TextoOuNulo(edtEmailResponsavel));
}

void TfrmCadPessoaJuridica::SetDelete() { SPD.setParam(QStringLiteral("@idPessoa"), ChaveID); }
// SetInsert never sets @idPessoa, so this reads the value the insert procedure left there. It is
// meaningful only after SPI has run.
void TfrmCadPessoaJuridica::SetKey() { ChaveID = SPI.param(QStringLiteral("@idPessoa")).toInt(); }

void TfrmCadPessoaJuridica::SetFields()
{
    // With no current row, the edits, ChaveID and the password state all keep their previous
    // values.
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
    // An empty stored digest leaves the box empty, so SenhaParaGravar sends null unless the user
    // types something. Otherwise the box holds MD5 of the digest, which SenhaParaGravar recognises
    // on update.
    m_placeholder = m_senhaArmazenada.isEmpty() ? QString() : MD5(m_senhaArmazenada);
    edtSenha->setText(m_placeholder);
}

void TfrmCadPessoaJuridica::Foco() { edtRazaoSocial->setFocus(); }

void TfrmCadPessoaJuridica::edtCNPJExit()
{
    // The check runs only while inserting or updating; in any other operation leaving the box does
    // nothing.
    if (Op() != TOperacao::i && Op() != TOperacao::u)
        return;
    const QString cnpj = Formatos::SoDigitos(edtCNPJ->text());
    if (cnpj.isEmpty())
        return;
    // An invalid CNPJ skips the duplicate lookup. Both notices are warnings only: Valida checks
    // just the two names, so the record can still be saved.
    if (!ValidaCNPJ(cnpj)) {
        Geral().MSG_OK(QStringLiteral("ATENÇÃO! O número do CNPJ é inválido!"), false);
        return;
    }
    // a fresh look each time; the record being altered does not count as a duplicate of itself
    const QVariant outro = Geral().Volte(QStringLiteral("Select idPessoa From tbgPessoaJuridica (NoLock) Where cdCNPJ = :cnpj And idPessoa <> :id"),
                                         QStringLiteral("idPessoa"),
                                         SqlParams{{QStringLiteral(":cnpj"), cnpj}, {QStringLiteral(":id"), Op() == TOperacao::u ? ChaveID : 0}});
    // On insert :id is 0, so any existing row with the same digits counts. A null result means no
    // other row was found.
    if (!outro.isNull())
        Geral().MSG_OK(QStringLiteral("ATENÇÃO: \rEste CNPJ já existe no Sistema!\rEvite Duplicidade de Cadastro!"), false);
}

bool TfrmCadPessoaJuridica::Valida()
{
    // The checks short-circuit: if the fantasy name fails, the company name is not checked.
    return Obrigatorio(edtNomeFantasia, QStringLiteral("Informe o Nome Fantasia")) && Obrigatorio(edtRazaoSocial, QStringLiteral("Informe a Razão Social"));
}

bool TfrmCadPessoaJuridica::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the box checks it even when the mask is only partly filled
    if (watched == edtCNPJ && event->type() == QEvent::FocusOut)
        Protegido([this] { edtCNPJExit(); });
    return TfrmCad_SP::eventFilter(watched, event);
}
