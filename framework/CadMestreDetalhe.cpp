/*
 * Master-detail layout inside the data tab of TfrmCad_SP. constroi places the inner tab widget
 * pgcDados, with the master page tbsPrincipal first. The overridden hooks follow that layout:
 * HabilitaDados enables the fixed tabs and hides or shows the detail tabs, and DadosEditaveis
 * reports whether the master page can take typing. Cancel and save return to the selected master,
 * read-only. TfrmCAD_SPMestreDetalhe2 only renames members for the second variant.
 */
#include "framework/CadMestreDetalhe.h"

#include <QTabWidget>
#include <QVBoxLayout>

// Both constructors run constroi after the TfrmCad_SP base has created tbsDados, which it fills.
TfrmCad_SPMestreDetalhe::TfrmCad_SPMestreDetalhe(QWidget *owner) : TfrmCad_SP(owner, TVariante::Primeira) { constroi(); }

TfrmCad_SPMestreDetalhe::TfrmCad_SPMestreDetalhe(QWidget *owner, TVariante variante) : TfrmCad_SP(owner, variante) { constroi(); }

void TfrmCad_SPMestreDetalhe::constroi()
{
    setWindowTitle(QStringLiteral("Cadastro"));
    // tbsDados holds nothing but the inner tab widget, with no margins.
    auto *dados = new QVBoxLayout(tbsDados);
    dados->setContentsMargins(0, 0, 0, 0);
    pgcDados = new QTabWidget(tbsDados);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    pgcDados->setTabPosition(QTabWidget::South);
    tbsPrincipal = new QWidget;
    tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
    pgcDados->addTab(tbsPrincipal, QStringLiteral("Principal"));
    dados->addWidget(pgcDados);
}

void TfrmCad_SPMestreDetalhe::FormShow()
{
    // Read before the base call, which marks the window as shown, so only the first show resets
    // the inner tab.
    const bool reexibida = jaExibida();
    TfrmCad_SP::FormShow();
    if (!reexibida)
        pgcDados->setCurrentIndex(0);
}

void TfrmCad_SPMestreDetalhe::HabilitaDados(bool habilitado)
{
    // the data tab itself stays usable: the details work while the master is browsed
    tbsDados->setEnabled(true);
    // Worked case, QtdAbasFixas = 1 and three inner tabs: an update started on tab 0 stays there,
    // while an insert, or an update from tab 2, goes back to tab 0. Then tab 0 is enabled and tabs
    // 1 and 2 are hidden; disabling does the reverse.
    const bool manter = habilitado && Op() == TOperacao::u && pgcDados->currentIndex() < QtdAbasFixas;
    if (!manter)
        pgcDados->setCurrentIndex(0);
    for (int k = 0; k < pgcDados->count(); ++k) {
        if (k < QtdAbasFixas)
            pgcDados->widget(k)->setEnabled(habilitado);
        else
            pgcDados->setTabVisible(k, !habilitado);
    }
}

bool TfrmCad_SPMestreDetalhe::DadosEditaveis() const
{
    // Editable only on the first inner tab, so a second fixed tab that is current does not get the
    // focus through Foco.
    return pgcDados->currentIndex() == 0 && tbsPrincipal->isEnabled();
}

void TfrmCad_SPMestreDetalhe::tbtCancelaClick()
{
    // The base stores b, drops the read copy and disables the data; if the data tab is showing,
    // ExibeDados then refills it read-only.
    TfrmCad_SP::tbtCancelaClick();
    // the selected record again, read-only
    if (PGC->currentWidget() == tbsDados)
        ExibeDados();
}

void TfrmCad_SPMestreDetalhe::AposGravar()
{
    // the saved master, read-only, with its details
    MostraDados();
}

// The two members alias the base's search edit and grid under the second variant's names.
TfrmCAD_SPMestreDetalhe2::TfrmCAD_SPMestreDetalhe2(QWidget *owner)
    : TfrmCad_SPMestreDetalhe(owner, TVariante::Segunda), edtTextoLocaliza(EdtTextoLocaliza), DBG(dbg)
{
}
