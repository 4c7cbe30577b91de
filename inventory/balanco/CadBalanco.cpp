/*
 * Edits stock counts. Each count has a header (name, date, location and optional closing date)
 * that is saved through three stored procedures, and an editable grid holding one quantity per
 * item local. The branch combo feeds the location combo, and the location combo feeds the grid.
 * Because each step reads the key chosen in the previous combo, SetFields and tbtIncluiClick first
 * set idFilial and idLocal and then rebuild the three lists in that order. Valida copies the grid
 * into m_linhas before any write. After that, SetUpdate, or SetKey once the insert has produced
 * the new key, hands those pairs to GravaItens, which sends them to the database in a single
 * procedure call.
 */
#include "inventory/balanco/CadBalanco.h"
#include "app/Geral.h"
#include "framework/Layout.h"
#include "inventory/Larguras.h"
#include "centraldb/DbError.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Placeholder entries that sit at index 0 of each combo; the click handlers ignore index 0, so
// choosing a placeholder changes nothing downstream.
const QString kSelecioneFilial = QStringLiteral("- SELECIONE UMA FILIAL -");
const QString kSelecioneLocal = QStringLiteral("- SELECIONE UM LOCAL -");

// Builds one grid cell. Clearing Qt::ItemIsEditable is what keeps the item, group and
// current-quantity columns read-only, while the count column keeps the default flags.
QTableWidgetItem *celula(const QString &texto, bool editavel)
{
    auto *c = new QTableWidgetItem(texto);
    if (!editavel)
        c->setFlags(c->flags() & ~Qt::ItemIsEditable);
    return c;
}
}

TfrmCadBalanco::TfrmCadBalanco(QWidget *owner) : TfrmCad_SP(owner)
{
    setWindowTitle(QStringLiteral("Cadastro de Balanços"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"), QStringLiteral("nmBalanco"));

    // Procedure names used by the base class for insert, update and delete; their parameters are
    // filled in by SetInsert, SetUpdate and SetDelete.
    SPI.setProcedureName(QStringLiteral("SPIestBalanco"));
    SPU.setProcedureName(QStringLiteral("SPUestBalanco"));
    SPD.setProcedureName(QStringLiteral("SPDestBalanco"));

    auto *v = new QVBoxLayout(tbsDados);
    auto *f = new QFormLayout;
    v->addLayout(f);
    edtNome = Layout::Edit(f, QStringLiteral("Nome/Descrição"), "edtNome");
    dtpData = new QDateEdit(tbsDados);
    dtpData->setObjectName(QStringLiteral("dtpData"));
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpData->setMaximumWidth(140);
    f->addRow(QStringLiteral("Data"), dtpData);
    cbbFilial = new QComboBox(tbsDados);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    f->addRow(QStringLiteral("Filial"), cbbFilial);
    cbbLocal = new QComboBox(tbsDados);
    cbbLocal->setObjectName(QStringLiteral("cbbLocal"));
    f->addRow(QStringLiteral("Local"), cbbLocal);
    mskFinalizacao = Layout::Edit(f, QStringLiteral("Finalização"), "mskFinalizacao");
    // The mask accepts any digits, so impossible values such as day 31 of month 02 pass it; Valida
    // and SetParametros parse the text with the same dd/MM/yyyy format to catch them.
    mskFinalizacao->setInputMask(QStringLiteral("99/99/9999;_"));
    mskFinalizacao->setMaximumWidth(120);

    grdItens = new QTableWidget(0, 4, tbsDados);
    grdItens->setObjectName(QStringLiteral("grdItens"));
    grdItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Grupo"), QStringLiteral("Qtd. Atual"), QStringLiteral("Qtd. Balanço")});
    // Widths are indexed by the Coluna enum, which must stay in the same order as the header
    // labels above.
    grdItens->setColumnWidth(cItem, 250);
    grdItens->setColumnWidth(cGrupo, 250);
    grdItens->setColumnWidth(cQtdAtual, 120);
    grdItens->setColumnWidth(cQtdBalanco, 120);
    grdItens->verticalHeader()->setDefaultSectionSize(18);
    grdItens->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Any key or click starts editing at once; cells built without the editable flag still refuse
    // it, so only the count column can be typed into.
    grdItens->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // the four columns in view, and a few rows
    grdItens->setMinimumSize(250 + 250 + 120 + 120 + 60, 18 * 12);
    // Stretch 1 gives the grid all spare height below the form rows.
    v->addWidget(grdItens, 1);
    pbGravacao = new QProgressBar(tbsDados);
    pbGravacao->setObjectName(QStringLiteral("pbGravacao"));
    pbGravacao->hide();
    v->addWidget(pbGravacao);
    Layout::EnterAvanca(tbsDados);

    // QComboBox::activated fires only on a user choice, not on setCurrentIndex, so the
    // programmatic selections made in MontaFiliais and MontaLocais never trigger these handlers.
    connect(cbbFilial, &QComboBox::activated, this, [this](int i) { Protegido([this, i] { cbbFilialClick(i); }); });
    connect(cbbLocal, &QComboBox::activated, this, [this](int i) { Protegido([this, i] { cbbLocalClick(i); }); });
}

void TfrmCadBalanco::MontaQry(bool PreencherCampos)
{
    MontaQryPadrao(PreencherCampos, QStringLiteral("idBalanco, nmBalanco, dtBalanco, dtFim, idLocal"), Tabela(QStringLiteral("estBalanco")) + QStringLiteral(" (NoLock)"),
                   QStringLiteral("idBalanco"), QStringLiteral("nmBalanco"));
}

// Only the branch list is filled here; locations and items are built once a record is shown or a
// new count begins.
void TfrmCadBalanco::RetornaDados() { MontaFiliais(); }

void TfrmCadBalanco::SetVisible()
{
    AdicionaColuna(QStringLiteral("nmBalanco"), QStringLiteral("Nome"), 250, dbg, TSemFormato);
    AdicionaColuna(QStringLiteral("dtBalanco"), QStringLiteral("Data"), 150, dbg, TDateColumn);
    AdicionaColuna(QStringLiteral("dtFim"), QStringLiteral("Finalização"), 150, dbg, TDateColumn);
    Inventario::AjustaColunas(dbg, this);
}

// ---------- the three lists of the data tab ----------

void TfrmCadBalanco::MontaFiliais()
{
    // Every branch is listed; the user filter applies only to locations.
    TQuery q(QStringLiteral("Select idFilial, nmFilial From tbgFilial (NoLock) Order By nmFilial"));
    TGeral::MontaCbb(kSelecioneFilial, QStringLiteral("idFilial"), QStringLiteral("nmFilial"), cbbFilial, q, true);
    // Blocks the combo's signals while the saved branch is selected, so nothing reacts to this
    // programmatic change.
    const QSignalBlocker b(cbbFilial);
    // findData returns -1 when the key is absent. With idFilial 0, as in a new count, i is -1 and
    // the placeholder at index 0 is selected.
    const int i = idFilial > 0 ? cbbFilial->findData(idFilial) : -1;
    cbbFilial->setCurrentIndex(i >= 0 ? i : 0);
}

void TfrmCadBalanco::MontaLocais()
{
    // Lists only the locations of the chosen branch that estUsuarioLocal links to the current
    // user; the displayed name joins branch and location.
    TQuery q(QStringLiteral("Select L.idLocal, CONCAT(F.nmFilial, ' - ', L.nmLocal) As nmLocal From estLocal L (NoLock)"
                            " Inner Join tbgFilial F (NoLock) On F.idFilial = L.idFilial"
                            " Inner Join estUsuarioLocal UL (NoLock) On UL.idLocal = L.idLocal And UL.idUsuario = :idUsuario"
                            " Where L.idFilial = :idFilial Order By L.nmLocal"));
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    q.bind(QStringLiteral(":idFilial"), TGeral::CbbChave(cbbFilial));
    TGeral::MontaCbb(kSelecioneLocal, QStringLiteral("idLocal"), QStringLiteral("nmLocal"), cbbLocal, q, true);
    const QSignalBlocker b(cbbLocal);
    // A saved location that is no longer listed for this user falls back to the placeholder, which
    // leaves MontaItens with no location to list.
    const int i = idLocal > 0 ? cbbLocal->findData(idLocal) : -1;
    cbbLocal->setCurrentIndex(i >= 0 ? i : 0);
}

// The item locals in stock of the chosen location whose item type the user counts, with the
// quantity saved in the count shown (blank when there is none, and for a count not yet saved).
void TfrmCadBalanco::MontaItens()
{
    const int local = TGeral::CbbChave(cbbLocal);
    TQuery q(QStringLiteral("Select IL.idItemLocal, I.nmItem, G.nmGrupo, IL.qtAtual, IB.qtBalanco From estItemLocal IL (NoLock)"
                            " Inner Join estItem I (NoLock) On I.idItem = IL.idItem"
                            " Inner Join estGrupo G (NoLock) On G.idGrupo = I.idGrupo"
                            " Left Join estItemBalanco IB (NoLock) On IB.idBalanco = :idBalanco And IB.idItemLocal = IL.idItemLocal"
                            " Where IL.idLocal = :idLocal And IL.qtAtual > 0 And IL.flDesativado <> 1"
                            " And Exists (Select 1 From estUsuarioTipoItem UTI (NoLock) Where UTI.idTipoItem = I.idTipoItem And UTI.idUsuario = :idUsuario)"
                            " Order By I.nmItem"));
    // In insert mode there is no saved count yet, so 0 is bound in place of ChaveID.
    q.bind(QStringLiteral(":idBalanco"), Op() == TOperacao::i ? 0 : ChaveID);
    q.bind(QStringLiteral(":idLocal"), local);
    q.bind(QStringLiteral(":idUsuario"), Geral().idUsuario);
    // Repainting is suspended while rows are rebuilt and switched back on at the end on both
    // paths, including when no location is chosen.
    grdItens->setUpdatesEnabled(false);
    grdItens->clearContents();
    grdItens->setRowCount(0);
    // Without a chosen location the grid stays cleared and empty.
    if (local > 0) {
        q.open();
        // Rows are collected first so that setRowCount is called once with the final count before
        // the cells are created.
        QList<QStringList> linhas;
        QList<int> chaves;
        const int fChave = q.fieldIndex(QStringLiteral("idItemLocal")), fItem = q.fieldIndex(QStringLiteral("nmItem")),
                  fGrupo = q.fieldIndex(QStringLiteral("nmGrupo")), fAtual = q.fieldIndex(QStringLiteral("qtAtual")),
                  fContado = q.fieldIndex(QStringLiteral("qtBalanco"));
        for (; !q.eof(); q.next()) {
            const TField contado = q.field(fContado);
            chaves << int(q.field(fChave).asInteger());
            linhas << QStringList{q.field(fItem).asString(), q.field(fGrupo).asString(), QString::number(q.field(fAtual).asInteger()),
                                  contado.isNull() ? QString() : QString::number(contado.asInteger())};
        }
        grdItens->setRowCount(int(linhas.size()));
        for (int r = 0; r < linhas.size(); ++r) {
            const QStringList &l = linhas.at(r);
            QTableWidgetItem *item = celula(l.at(cItem), false);
            // The item local key rides on the item cell; Valida reads it back from there when
            // building m_linhas.
            item->setData(Qt::UserRole, chaves.at(r));
            grdItens->setItem(r, cItem, item);
            grdItens->setItem(r, cGrupo, celula(l.at(cGrupo), false));
            grdItens->setItem(r, cQtdAtual, celula(l.at(cQtdAtual), false));
            grdItens->setItem(r, cQtdBalanco, celula(l.at(cQtdBalanco), true));
        }
    }
    grdItens->setUpdatesEnabled(true);
}

void TfrmCadBalanco::cbbFilialClick(int indice)
{
    // Index 0 is the placeholder, so choosing it keeps the current location list and grid.
    if (indice > 0)
        MontaLocais();
}

void TfrmCadBalanco::cbbLocalClick(int indice)
{
    // Index 0 is the placeholder, so choosing it keeps the current grid.
    if (indice > 0)
        MontaItens();
}

void TfrmCadBalanco::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // If the base class did not switch to insert mode, nothing is reset.
    if (Op() != TOperacao::i)
        return;
    // a new count: today, no location chosen yet, no items
    idLocal = 0;
    idFilial = 0;
    // The default date comes from the server clock, not the local machine.
    dtpData->setDate(Geral().DataServidor().date());
    // With both keys at zero, each combo falls to its placeholder and MontaItens clears the grid;
    // the order branch, then locations, then items must hold because each reads the previous
    // combo.
    MontaFiliais();
    MontaLocais();
    MontaItens();
}

// ---------- saving ----------

// Everything is checked before the first write: the location, the closing date and every
// counted cell (a blank cell counts 0).
bool TfrmCadBalanco::Valida()
{
    if (!Obrigatorio(cbbLocal, QStringLiteral("Escolha o local do balanço.")))
        return false;
    // An empty field is allowed and is saved as null; any other text must parse as a real date.
    if (!Vazio(mskFinalizacao) && !QDate::fromString(mskFinalizacao->text(), QStringLiteral("dd/MM/yyyy")).isValid())
        return Recusa(mskFinalizacao, QStringLiteral("A data de finalização é inválida."));
    // Rebuilt from scratch on every attempt, so a refused earlier save leaves no stale pairs
    // behind.
    m_linhas.clear();
    m_linhas.reserve(grdItens->rowCount());
    for (int r = 0; r < grdItens->rowCount(); ++r) {
        const QTableWidgetItem *c = grdItens->item(r, cQtdBalanco);
        const QString texto = c ? c->text().trimmed() : QString();
        bool inteiro = true;
        // An empty cell gives 0 and "12" gives 12. "1,5" makes toInt fail, so inteiro is false and
        // the row is refused; "-3" parses but fails the qt < 0 test.
        const int qt = texto.isEmpty() ? 0 : texto.toInt(&inteiro);
        if (!inteiro || qt < 0) {
            // The cursor is moved to the bad cell before the message, so the user lands on it.
            grdItens->setCurrentCell(r, cQtdBalanco);
            return Recusa(grdItens, QStringLiteral("A quantidade do balanço da linha %1 (%2) deve ser um número inteiro não negativo: \"%3\".")
                                        .arg(r + 1)
                                        .arg(grdItens->item(r, cItem)->text(), texto));
        }
        m_linhas.append({grdItens->item(r, cItem)->data(Qt::UserRole).toInt(), qt});
    }
    return true;
}

void TfrmCadBalanco::SetParametros(TStoredProc &sp)
{
    sp.setParam(QStringLiteral("@nmBalanco"), edtNome->text().trimmed());
    sp.setParam(QStringLiteral("@idUsuario"), Geral().idUsuario);
    // Dates are sent as midnight datetimes.
    sp.setParam(QStringLiteral("@dtBalanco"), QDateTime(dtpData->date(), QTime(0, 0)));
    // An empty closing date goes as a null QVariant instead of a date.
    sp.setParam(QStringLiteral("@dtFim"), Vazio(mskFinalizacao) ? QVariant()
                                                                : QVariant(QDateTime(QDate::fromString(mskFinalizacao->text(), QStringLiteral("dd/MM/yyyy")), QTime(0, 0))));
    sp.setParam(QStringLiteral("@idLocal"), TGeral::CbbChave(cbbLocal));
}

void TfrmCadBalanco::SetInsert() { SetParametros(SPI); }

// Inside the save's transaction, before the header's procedure: a refused header undoes the
// lines with it (the update also drops lines of a location the count no longer has).
void TfrmCadBalanco::SetUpdate()
{
    SPU.setParam(QStringLiteral("@idBalanco"), ChaveID);
    SetParametros(SPU);
    GravaItens();
}

void TfrmCadBalanco::SetDelete() { SPD.setParam(QStringLiteral("@idBalanco"), ChaveID); }

// Called only when the header was written, still inside the save's transaction.
void TfrmCadBalanco::SetKey()
{
    // The new key is read from SPI's output parameter; GravaItens needs it in ChaveID before
    // writing the lines.
    ChaveID = SPI.param(QStringLiteral("@idBalanco")).toInt();
    GravaItens();
}

// One line per listed item, a blank cell as 0, all of them in one call; any failure undoes the
// whole save and names the item it stopped at.
void TfrmCadBalanco::GravaItens()
{
    // When the grid had no rows, no call is made and this method leaves the stored lines
    // untouched.
    if (m_linhas.isEmpty())
        return;
    QStringList pares;
    pares.reserve(m_linhas.size());
    // Pairs (15,3) and (22,0) become "15:3" and "22:0", which are joined below into "15:3,22:0".
    for (const auto &[itemLocal, qt] : m_linhas)
        pares << QStringLiteral("%1:%2").arg(itemLocal).arg(qt);
    // Runs on the list query's connection.
    TStoredProc sp(QRY->connection(), QStringLiteral("SPIestItemBalancoLote"));
    sp.setParam(QStringLiteral("@idBalanco"), ChaveID);
    sp.setParam(QStringLiteral("@dsItens"), pares.join(u','));
    try {
        sp.execProc();
    } catch (const DbError &e) {
        QString item;
        // When the error text contains "Item local <digits> ", the first grid row with that key
        // lends its item name as a prefix; otherwise the message passes on unchanged.
        static const QRegularExpression chave(QStringLiteral("Item local (\\d+) "));
        if (const auto m = chave.match(e.message()); m.hasMatch())
            for (int r = 0; r < m_linhas.size() && item.isEmpty(); ++r)
                if (m_linhas.at(r).first == m.captured(1).toInt())
                    item = grdItens->item(r, cItem)->text() + QStringLiteral(": ");
        throw DbError(QStringLiteral("Erro ao definir itens do balanço!\r%1%2").arg(item, e.message()));
    }
    // A return of -1 is treated as a refusal even though no exception was raised.
    if (sp.retorno() == -1)
        throw DbError(QStringLiteral("Erro ao definir itens do balanço!"));
}

void TfrmCadBalanco::SetFields()
{
    // Nothing is shown when the list is empty or has no current row.
    if (QRY->isEmpty() || QRY->recNo() < 0)
        return;
    ChaveID = int(QRY->field(QStringLiteral("idBalanco")).asInteger());
    edtNome->setText(QRY->field(QStringLiteral("nmBalanco")).asString());
    dtpData->setDate(QRY->field(QStringLiteral("dtBalanco")).asDate());
    const TField fim = QRY->field(QStringLiteral("dtFim"));
    if (fim.isNull())
        mskFinalizacao->clear();
    else
        mskFinalizacao->setText(fim.asDate().toString(QStringLiteral("dd/MM/yyyy")));
    idLocal = int(QRY->field(QStringLiteral("idLocal")).asInteger());
    // The branch is looked up from the location, defaulting to 0, which selects the placeholder.
    idFilial = Geral().Volte(QStringLiteral("select idFilial from estLocal where idLocal = :idLocal"), QStringLiteral("idFilial"),
                             SqlParams{{QStringLiteral(":idLocal"), idLocal}}, 0)
                   .toInt();
    // Same order as in tbtIncluiClick: the branch key must be selected before MontaLocais binds
    // it, and the location before MontaItens reads it.
    MontaFiliais();
    MontaLocais();
    MontaItens();
}

void TfrmCadBalanco::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}
