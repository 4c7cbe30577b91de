/*
 * Registers cities, each tied to a state picked through the states' register. The constructor lays
 * out the form and names the insert, update and delete procedures. MontaQry and SetVisible build
 * the list, and SetFields copies the current row into the form and into idEstado. SetInsert,
 * SetUpdate and SetDelete send the form back as procedure parameters.
 */
#include "addresses/CadCidade.h"
#include "addresses/CadEstado.h"
#include "addresses/CidadesSemelhantes.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmCadCidade::TfrmCadCidade(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Cidade"));
    // Each search option carries the SQL column it filters on, which must use the aliases C and E
    // from MontaQry.
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("C.nmCidade"));
    cmbLocalizaPor->addItem(QStringLiteral("Estado"), QStringLiteral("E.nmEstado"));
    SPI.setProcedureName(QStringLiteral("SPItbgCidade2"));
    SPU.setProcedureName(QStringLiteral("SPUtbgCidade2"));
    SPD.setProcedureName(QStringLiteral("SPDtbgCidade"));
    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome da Cidade"), "edtNome", 100);
    // Only the state row gets a picker button; UF is display-only and is filled together with the
    // state.
    edtEstado = LinhaPai(f, QStringLiteral("Estado"), "edtEstado", &btnEstado, "btnEstado");
    edtUF = LinhaPai(f, QStringLiteral("UF"), "edtUF");
    edtUF->setMaximumWidth(60);
    NotaPai = Nota(f, QStringLiteral("(Ao alterar a cidade não é permitido mudar de estado)"));
    // The base disables this button while altering, so an existing city keeps its state.
    BotaoPai = btnEstado;
    connect(btnEstado, &QPushButton::clicked, this, [this] { Protegido([this] { btnEstadoClick(); }); });
    ConfereNome = true;
    TipoNome = Enderecos::TTipoNome::Cidade;
    NomeConferido = edtNome;
}

void TfrmCadCidade::MontaQry(bool PreencherCampos)
{
    // Inner join, so a city whose state row is missing does not appear; a NULL flHomologado reads
    // as 0.
    MontaQryPadrao(PreencherCampos, QStringLiteral("C.idCidade, C.nmCidade, C.idEstado, E.nmEstado, E.sgEstado, IsNull(C.flHomologado, 0) As flHomologado"),
                   QStringLiteral("tbgCidade C (NoLock) Inner Join tbgEstado E (NoLock) On E.idEstado = C.idEstado"), QStringLiteral("C.idCidade"),
                   QStringLiteral("C.idCidade"));
}

void TfrmCadCidade::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("Estado"), 50, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

bool TfrmCadCidade::Valida()
{
    // Recusa runs only when no state key was picked, and only after the name passed; the check
    // uses the key, not the read-only text.
    return Obrigatorio(edtNome, QStringLiteral("Informe o nome da cidade.")) && (idEstado > 0 || Recusa(btnEstado, QStringLiteral("Informe o estado da cidade.")));
}

void TfrmCadCidade::SetInsert()
{
    SPI.setParam(QStringLiteral("@nmCidade"), edtNome->text().trimmed());
    SPI.setParam(QStringLiteral("@idEstado"), idEstado);
    SPI.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadCidade::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idCidade"), ChaveID);
    SPU.setParam(QStringLiteral("@nmCidade"), edtNome->text().trimmed());
    SPU.setParam(QStringLiteral("@idEstado"), idEstado);
    SPU.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadCidade::SetDelete() { SPD.setParam(QStringLiteral("@idCidade"), ChaveID); }

// Takes the new row's key from the insert procedure's @idCidade parameter.
void TfrmCadCidade::SetKey() { ChaveID = SPI.param(QStringLiteral("@idCidade")).toInt(); }

void TfrmCadCidade::SetFields()
{
    // With no row, only the state key is reset; the text fields keep what they held.
    if (QRY->isEmpty()) {
        idEstado = 0;
        return;
    }
    ChaveID = int(QRY->field(QStringLiteral("idCidade")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmCidade")).asString());
    idEstado = int(QRY->field(QStringLiteral("idEstado")).asInteger());
    edtEstado->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    // Kept so an update resends the stored homologation flag through HomologadoAGravar.
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

void TfrmCadCidade::Foco() { edtNome->setFocus(); }

void TfrmCadCidade::btnEstadoClick()
{
    // Zero means the look-up closed without a choice, so the current state stays.
    if (const int id = Localiza<TfrmCadEstado>(this))
        CarregaEstado(id);
}

void TfrmCadCidade::CarregaEstado(int id)
{
    TQuery q(QStringLiteral("Select nmEstado, sgEstado From tbgEstado (NoLock) Where idEstado = :id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // A key with no state row leaves idEstado and both fields unchanged.
    if (q.eof())
        return;
    idEstado = id;
    edtEstado->setText(q.field(QStringLiteral("nmEstado")).asString());
    edtUF->setText(q.field(QStringLiteral("sgEstado")).asString());
}

// Cities are compared under the state name and UF, in that order.
Enderecos::TPais TfrmCadCidade::Pais() const { return {edtEstado->text(), edtUF->text()}; }

TfrmSemelhantes::TEscolha TfrmCadCidade::EscolheSemelhante(const QList<Enderecos::TCandidato> &candidatos, int &id)
{
    return Pergunta<TfrmCidadesSemelhantes>(candidatos, id);
}
