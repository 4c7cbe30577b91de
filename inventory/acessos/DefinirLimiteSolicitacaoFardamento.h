#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

// For each job title of the payroll, the most of each uniform item a holder may request
// (dbFolha..folFardamentoLimiteCargo). A limit is changed by removing it and adding it again.
class TfrmDefinirLimiteSolicitacaoFardamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmDefinirLimiteSolicitacaoFardamento(QWidget *owner = nullptr);

    static constexpr int CodigoJanela = 105240222;

    QComboBox *cbbCargo;
    // Columns "Item" and "Qt. Limite"; a row's idLimite rides on column 0, its item key on column 1.
    QTreeWidget *lsvLimites;
    QCheckBox *chkSelecionarTodos;
    QPushButton *btnAdicionar, *btnRemover;

    void MontaLimites();
    void btnAdicionarClick();
    void btnRemoverClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    bool m_aberta = false;
};
