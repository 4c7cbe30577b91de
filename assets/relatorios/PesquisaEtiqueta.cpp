/*
 * Provides a look-up window for tagged assets on the shared registry-form base. The constructor
 * fills the search-by list with captions whose item data is the column to search, and MontaQry
 * hands the base the parts of the query. SetVisible lays out the grid columns, and SetFields
 * copies the current row into read-only fields. Nothing here writes data, and the registry toolbar
 * is hidden.
 */
#include "assets/relatorios/PesquisaEtiqueta.h"
#include "app/Permissoes.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>

TfrmPesquisaEtiqueta::TfrmPesquisaEtiqueta(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Pesquisa por Etiqueta"));
    Permissoes::setTag(this, CodigoJanela);
    tlbCadastro->hide();
    // Each caption's item data is the SQL column the search runs on; "Estado" searches the state's
    // full name, while the grid shows its abbreviation.
    const QList<std::pair<QString, QString>> busca = {{QStringLiteral("Etiqueta"), QStringLiteral("P.cdEtiqueta")},
                                                      {QStringLiteral("Local"), QStringLiteral("L.nmLocal")},
                                                      {QStringLiteral("Ambiente"), QStringLiteral("A.nmAmbiente")},
                                                      {QStringLiteral("Status"), QStringLiteral("S.nmStatus")},
                                                      {QStringLiteral("Cidade"), QStringLiteral("E.nmCidade")},
                                                      {QStringLiteral("Estado"), QStringLiteral("E.nmEstado")},
                                                      {QStringLiteral("Descrição"), QStringLiteral("P.dsDescricao")}};
    for (const auto &[texto, coluna] : busca)
        cmbLocalizaPor->addItem(texto, coluna);

    // Every detail field is read-only; the field labelled Tombamento shows the tagging record's
    // location name.
    auto *f = new QFormLayout(tbsDados);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome");
    edtTombamento = Layout::Edit(f, QStringLiteral("Tombamento"), "edtTombamento");
    edtAmbiente = Layout::Edit(f, QStringLiteral("Ambiente"), "edtAmbiente");
    edtStatus = Layout::Edit(f, QStringLiteral("Status"), "edtStatus");
    edtCidade = Layout::Edit(f, QStringLiteral("Cidade"), "edtCidade");
    edtEtiqueta = Layout::Edit(f, QStringLiteral("Etiqueta"), "edtEtiqueta");
    for (QLineEdit *e : {edtNome, edtTombamento, edtAmbiente, edtStatus, edtCidade, edtEtiqueta})
        e->setReadOnly(true);
}

// The key column is P.idPatrimonio, and rows are ordered by location name, then by tag. Items
// without an address still appear through the Left Join, with a null city, while the inner joins
// leave out items without a matching environment or status. The city reads as city, hyphen and
// state abbreviation, and the Case keeps it null when the city is null instead of building a
// string around a missing city.
void TfrmPesquisaEtiqueta::MontaQry(bool PreencherCampos)
{
    // every row: the grid reads the list a page at a time as it scrolls
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("P.idPatrimonio, P.dsDescricao, L.nmLocal, A.nmAmbiente, S.nmStatus, Case When E.nmCidade Is Null Then Null Else CONCAT(E.nmCidade, ' - ', E.sgEstado) End As Cidade, P.cdEtiqueta"),
                   QStringLiteral("estPatrimonio P (NoLock)"
                                  " Inner Join estTombamento T (NoLock) On T.idTombamento = P.idTombamento"
                                  " Inner Join estLocal L (NoLock) On L.idLocal = T.idLocal"
                                  " Inner Join estAmbiente A (NoLock) On A.idAmbiente = P.idAmbiente"
                                  " Inner Join estStatus S (NoLock) On S.idStatus = P.idStatus"
                                  " Left Join vwEndereco E (NoLock) On E.idLogradouro = T.idLogradouro"),
                   QStringLiteral("P.idPatrimonio"), QStringLiteral("L.nmLocal, P.cdEtiqueta"), QString(), 0);
}

void TfrmPesquisaEtiqueta::SetVisible()
{
    // idPatrimonio is queried but gets no grid column.
    AdicionaColuna(QStringLiteral("dsDescricao"), QStringLiteral("Descrição"), 220, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmLocal"), QStringLiteral("Local"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("cdEtiqueta"), QStringLiteral("Etiqueta"), 50, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmAmbiente"), QStringLiteral("Ambiente"), 80, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmStatus"), QStringLiteral("Status"), 80, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("Cidade"), QStringLiteral("Cidade/UF"), 220, dbg, TSemFormato);
}

void TfrmPesquisaEtiqueta::SetFields()
{
    // With no row, the fields keep whatever they showed before.
    if (QRY->isEmpty())
        return;
    // ChaveID takes the selected item's key for the base form.
    ChaveID = int(QRY->field(QStringLiteral("idPatrimonio")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("dsDescricao")).asString());
    edtTombamento->setText(QRY->field(QStringLiteral("nmLocal")).asString());
    edtAmbiente->setText(QRY->field(QStringLiteral("nmAmbiente")).asString());
    edtStatus->setText(QRY->field(QStringLiteral("nmStatus")).asString());
    edtCidade->setText(QRY->field(QStringLiteral("Cidade")).asString());
    edtEtiqueta->setText(QRY->field(QStringLiteral("cdEtiqueta")).asString());
}
