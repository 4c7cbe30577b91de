#pragma once
#include "framework/CadSP.h"

#include <QList>
#include <utility>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QTableWidget;

// Stock counts (estBalanco): for one location on one date, the quantity found of every item the
// location holds, one line per item local (estItemBalanco). A count is a record only: it writes
// no movement. The window itself carries no codes; its menu entry does.
class TfrmCadBalanco : public TfrmCad_SP {
    Q_OBJECT
public:
    explicit TfrmCadBalanco(QWidget *owner = nullptr);

    static constexpr int CodigoMenu = 102110011;
    // Columns of the item grid; the item local key rides on the first cell (Qt::UserRole).
    enum Coluna { cItem, cGrupo, cQtdAtual, cQtdBalanco };

    QLineEdit *edtNome;
    QDateEdit *dtpData;
    QComboBox *cbbFilial;
    QComboBox *cbbLocal;
    QLineEdit *mskFinalizacao;
    QTableWidget *grdItens;
    QProgressBar *pbGravacao;

    int idLocal = 0;    // location of the record shown
    int idFilial = 0;   // its branch

    void MontaQry(bool PreencherCampos) override;
    void RetornaDados() override;
    void SetVisible() override;
    bool Valida() override;
    void SetInsert() override;
    void SetUpdate() override;
    void SetDelete() override;
    void SetKey() override;
    void SetFields() override;
    void Foco() override;
    void tbtIncluiClick() override;

    void MontaFiliais();
    void MontaLocais();
    void MontaItens();

private:
    void cbbFilialClick(int indice);
    void cbbLocalClick(int indice);
    void SetParametros(TStoredProc &sp);
    void GravaItens();
    // Every grid row as (item local, quantity), read by Valida before anything is written.
    QList<std::pair<int, int>> m_linhas;
};
