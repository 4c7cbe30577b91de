#pragma once
#include "app/FormSimples.h"

#include <QHash>
#include <QSet>

class QCheckBox;
class QListWidget;
class QPushButton;

// Many item locals at once: every checked item in every checked location, with its opening
// record. All pairs are saved in one transaction; pairs that already exist are skipped.
class TfrmIncluirItensLocal : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmIncluirItensLocal(QWidget *owner = nullptr);

    QListWidget *clbRegionais, *clbFiliais, *clbTipoItem, *clbItens, *clbLocais;
    QCheckBox *chkRegionais, *chkFiliais, *chkTipoItem, *chkItens, *chkLocais;   // "Marcar / Desmarcar Todos"
    QPushButton *btnGravar, *btnCancelar;

    void MontaRegionais();
    void MontaFiliais();
    void MontaTipos();
    void MontaItens();
    void MontaLocais();
    void btnGravarClick();

protected:
    void FormShow() override;

private:
    struct Preco {
        double compra = 0, venda = 0;
    };
    QHash<int, Preco> m_precos;
    bool m_exibida = false;
};
