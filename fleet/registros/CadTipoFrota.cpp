/*
 * Fleet-type register built on the shared fleet register base. The constructor hands the base a
 * table definition, and the base drives the list, the edit page and the save through the
 * overridden hooks. Filtros limits the list to active types while the checkbox is ticked.
 * tbtIncluiClick prefills the next free number once the base has entered insert mode. Valida runs
 * the base checks first, then requires a positive number that no other type uses.
 */
#include "fleet/registros/CadTipoFrota.h"
#include "app/Geral.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Frota;

TfrmCadTipoFrota::TfrmCadTipoFrota(QWidget *owner) : TfrmCadRegistroFrota(owner)
{
    TDefinicao d;
    d.tabela = QStringLiteral("frtTipoFrota2");
    d.chave = QStringLiteral("idTipoFrota");
    d.campos = QStringLiteral("TF.idTipoFrota, TF.nnTipoFrota, TF.nmTipoFrota, TF.flDesativado, TF.flMonitoramento, TF.flObrigatorioCondutor");
    d.de = QStringLiteral("frtTipoFrota TF (NoLock)");
    d.ordem = QStringLiteral("TF.nmTipoFrota");
    d.dados = {{"nnTipoFrota", QStringLiteral("Número do Tipo da Frota:"), TCampo::Texto, 20, {}, {}, {}, QStringLiteral("Informe o número do tipo de frota.")},
               {"nmTipoFrota", QStringLiteral("Nome do Tipo da Frota:"), TCampo::Texto, 50, {}, {}, {}, QStringLiteral("Informe o nome do tipo de frota.")},
               {"flDesativado", QStringLiteral("Desativado"), TCampo::Marca},
               {"flMonitoramento", QStringLiteral("Exibe Sistema Monitoramento"), TCampo::Marca},
               {"flObrigatorioCondutor", QStringLiteral("Exige Funcionário Condutor"), TCampo::Marca}};
    d.grade = {{"nnTipoFrota", QStringLiteral("Número"), 70}, {"nmTipoFrota", QStringLiteral("Tipo de Frota"), 250},
               {"flDesativado", QStringLiteral("Desativado"), 80, TBooleanColumn}, {"flObrigatorioCondutor", QStringLiteral("Exige Condutor"), 100, TBooleanColumn}};
    d.localiza = {{QStringLiteral("Nome da Frota"), QStringLiteral("TF.nmTipoFrota")}, {QStringLiteral("Número da Frota"), QStringLiteral("TF.nnTipoFrota")}};
    Define(QStringLiteral("Cadastro de Tipo de Frota"), CodigoJanela, d);
    // the type's own procedures are the numbered ones; its deletion is not
    SPD.setProcedureName(QStringLiteral("SPDfrtTipoFrota"));
    // Starts ticked, so the list first opens with active types only; Filtros reads the box each
    // time it builds the filter.
    chkSomenteAtivos = CheckLista(QStringLiteral("Somente Ativos"), true, "chkSomenteAtivos");
}

TFiltros TfrmCadTipoFrota::Filtros() const
{
    TFiltros f;
    if (chkSomenteAtivos->isChecked())
        f.NaLista(QStringLiteral("TF.flDesativado = 0"));
    return f;
}

QString TfrmCadTipoFrota::ProximoNumero()
{
    // every type counts, active or not: a deactivated type's number stays taken
    TQuery q(QStringLiteral("Select nnTipoFrota From frtTipoFrota (NoLock)"));
    qint64 maior = 0;
    bool algum = false;
    for (q.open(); !q.eof(); q.next()) {
        bool ok = false;
        // Numbers that do not parse as integers after trimming, such as blanks or text, are
        // skipped. With stored numbers 3, 12 and "A7" the result is 13.
        const qint64 n = q.field(QStringLiteral("nnTipoFrota")).asString().trimmed().toLongLong(&ok);
        if (ok) {
            maior = std::max(maior, n);
            algum = true;
        }
    }
    // algum tells "no numeric number found" apart from a highest number of 0. With none found the
    // result is empty and the field stays blank.
    return algum ? QString::number(maior + 1) : QString();
}

void TfrmCadTipoFrota::tbtIncluiClick()
{
    TfrmCadRegistroFrota::tbtIncluiClick();
    // The number is prefilled only when the base really entered insert mode.
    if (Op() == TOperacao::i)
        static_cast<QLineEdit *>(Campo("nnTipoFrota"))->setText(ProximoNumero());
}

bool TfrmCadTipoFrota::Valida()
{
    if (!TfrmCadRegistroFrota::Valida())
        return false;
    auto *numero = static_cast<QLineEdit *>(Campo("nnTipoFrota"));
    bool ok = false;
    const qint64 n = numero->text().trimmed().toLongLong(&ok);
    // The trimmed text must parse as an integer above zero. "0", "-5" and "12a" are refused before
    // the database is queried.
    if (!ok || n <= 0)
        return Recusa(numero, QStringLiteral("O número do tipo de frota deve ser um número inteiro maior que zero."));
    // A row with the same number and a different key blocks the save. Excluding ChaveID lets an
    // edited type keep its own number.
    const QVariant outro = Geral().Volte(QStringLiteral("Select idTipoFrota From frtTipoFrota (NoLock) Where nnTipoFrota = :nn And idTipoFrota <> :id"),
                                         QStringLiteral("idTipoFrota"), SqlParams{{QStringLiteral("nn"), QString::number(n)}, {QStringLiteral("id"), ChaveID}});
    if (!outro.isNull())
        return Recusa(numero, QStringLiteral("Já existe um tipo de frota com o número %1.").arg(n));
    return true;
}
