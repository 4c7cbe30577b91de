/*
 * Registers states with an abbreviation, a name and an optional region chosen in a combo filled
 * from tbgRegiao. SetFields copies the current row into the form. Parametros sends the same four
 * fields for both insert and update, and the update also sends the key. A search by abbreviation
 * matches exactly; the other options use the base filter.
 */
#include "addresses/CadEstado.h"
#include "framework/Layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TfrmCadEstado::TfrmCadEstado(QWidget *owner) : TfrmCadEndereco(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Estados"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Estado"), QStringLiteral("E.nmEstado"));
    cmbLocalizaPor->addItem(QStringLiteral("Sigla"), QStringLiteral("E.sgEstado"));
    cmbLocalizaPor->addItem(QStringLiteral("Região"), QStringLiteral("R.nmRegiao"));
    SPI.setProcedureName(QStringLiteral("SPItbgEstado2"));
    SPU.setProcedureName(QStringLiteral("SPUtbgEstado2"));
    SPD.setProcedureName(QStringLiteral("SPDtbgEstado"));
    auto *f = new QFormLayout(tbsDados);
    edtSigla = Layout::Edit(f, QStringLiteral("Sigla"), "edtSigla", 2);
    edtSigla->setMaximumWidth(60);
    edtNome = Layout::Edit(f, QStringLiteral("Nome"), "edtNome", 50);
    cbbRegiao = new QComboBox(tbsDados);
    cbbRegiao->setObjectName(QStringLiteral("cbbRegiao"));
    f->addRow(QStringLiteral("Região"), cbbRegiao);
}

void TfrmCadEstado::MontaQry(bool PreencherCampos)
{
    // Left join, so states without a region, or whose region row is missing, still appear with an
    // empty region name.
    MontaQryPadrao(PreencherCampos,
                   QStringLiteral("E.idEstado, E.sgEstado, E.nmEstado, E.idRegiao, R.nmRegiao, IsNull(E.flHomologado, 0) As flHomologado"),
                   Tabela(QStringLiteral("tbgEstado")) + QStringLiteral(" E (NoLock) Left Join ") + Tabela(QStringLiteral("tbgRegiao"))
                       + QStringLiteral(" R (NoLock) On R.idRegiao = E.idRegiao"),
                   QStringLiteral("E.idEstado"), QStringLiteral("E.nmEstado"));
}

void TfrmCadEstado::RetornaDados()
{
    TQuery q(QStringLiteral("Select idRegiao, nmRegiao From tbgRegiao (NoLock) Order By nmRegiao"));
    q.open();
    // SetFields searches this combo for the row's region, so the items must be loaded here before
    // a row is shown.
    TGeral::MontaCbb(QStringLiteral("-- Selecione uma Região --"), QStringLiteral("idRegiao"), QStringLiteral("nmRegiao"), cbbRegiao, q, true);
}

void TfrmCadEstado::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmEstado"), QStringLiteral("Nome do Estado"), 200, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("Sigla"), 50, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("nmRegiao"), QStringLiteral("Região"), 150, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

TFiltro TfrmCadEstado::FiltroLocaliza() const
{
    // Abbreviations are matched exactly on the trimmed text, while name and region fall to the
    // base filter.
    if (CampoLocaliza() == QLatin1String("E.sgEstado"))
        return LocalizaIgual(CampoLocaliza(), EdtTextoLocaliza->text().trimmed());
    return TfrmCadEndereco::FiltroLocaliza();
}

bool TfrmCadEstado::Valida()
{
    // The region is not required; only the abbreviation and the name are.
    return Obrigatorio(edtSigla, QStringLiteral("Informe a sigla do estado.")) && Obrigatorio(edtNome, QStringLiteral("Informe o nome do estado."));
}

void TfrmCadEstado::Parametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@nmEstado"), edtNome->text().trimmed());
    // The abbreviation is saved in upper case: 'sp ' is sent as 'SP'.
    sp.setParam(QStringLiteral("@sgEstado"), edtSigla->text().trimmed().toUpper());
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
    sp.setParam(QStringLiteral("@idRegiao"), TGeral::CbbChave(cbbRegiao));
}

void TfrmCadEstado::SetInsert() { Parametros(SPI); }

// Key first, then the shared fields; an insert gets its key back through SetKey instead.
void TfrmCadEstado::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idEstado"), ChaveID);
    Parametros(SPU);
}

void TfrmCadEstado::SetDelete() { SPD.setParam(QStringLiteral("@idEstado"), ChaveID); }

void TfrmCadEstado::SetKey() { ChaveID = SPI.param(QStringLiteral("@idEstado")).toInt(); }

void TfrmCadEstado::SetFields()
{
    // Empty query: the form keeps what it showed.
    if (QRY->isEmpty())
        return;
    ChaveID = int(QRY->field(QStringLiteral("idEstado")).asInteger());
    edtSigla->setText(QRY->field(QStringLiteral("sgEstado")).asString());
    edtNome->setText(QRY->field(QStringLiteral("nmEstado")).asString());
    // Any negative index from the lookup is clamped to 0, which selects the combo's first entry.
    cbbRegiao->setCurrentIndex(std::max(0, TGeral::RetornaIndexComboBox(cbbRegiao, int(QRY->field(QStringLiteral("idRegiao")).asInteger()))));
    // NULL reads as 0 through IsNull in the query; an update resends this value.
    HomologadoLido = QRY->field(QStringLiteral("flHomologado")).asBoolean() ? 1 : 0;
}

// Focus goes to the abbreviation, the first field of the form.
void TfrmCadEstado::Foco() { edtSigla->setFocus(); }
