#pragma once
#include "app/Database.h"
#include "app/FormSimples.h"

#include <QList>

class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// Edits a many-to-many assignment: pick a group on the left, tick the items that belong to it on
// the right, and "&Gravar" writes the difference (inserts through spInsere, deletes through
// spExclui) in one transaction: either the whole difference is saved or nothing is.
//
// Hooks, in this order: MontaGrupos (fill LsvGrupo), MontaSubDetalhes(SomenteSelecionadas) (fill
// lsvDetalhe for the selected group, ticking the assigned items, then call the base version, which
// remembers what is ticked), MontaQrySelecionados, SetInsert and SetDelete (fill spInsere /
// spExclui from idGrupo and idDetalhe). Each list entry keeps its key (see chave/adicionaGrupo/
// adicionaDetalhe).
class TfrmCad_SubDetalhe : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmCad_SubDetalhe(QWidget *owner = nullptr);

    QTreeWidget *LsvGrupo;
    QTreeWidget *lsvDetalhe;
    QCheckBox *chkSomenteSelecionados;   // "Exibir &Somente Selecionados"
    QCheckBox *chkMarcaDesmarca;         // "&Marca/desmarca todos"
    QPushButton *btnGravar;
    TStoredProc spInsere, spExclui;
    TQuery qryGrupo, qrySubDetalhe, qrySelecionadas;

    int idGrupo = 0;
    int idDetalhe = 0;
    QString IdentificadorSubDetalhe;     // the detail key column
    QList<int> DetalheAntes;             // detail keys ticked when the list was last filled
    int ColunaOrdenacao = 0;             // 0: the text; n: the n-th extra column

    virtual void MontaGrupos() {}
    virtual void MontaSubDetalhes(bool SomenteSelecionadas);
    virtual void MontaQrySelecionados() {}
    virtual void SetInsert() {}
    virtual void SetDelete() {}

    virtual void btnGravarClick();

    // List helpers: entries keep their key.
    QTreeWidgetItem *adicionaGrupo(int chave, const QString &descricao);
    QTreeWidgetItem *adicionaDetalhe(int chave, const QString &descricao, bool marcado, const QStringList &extras = {});
    static int chave(const QTreeWidgetItem *item);
    int GrupoSelecionado() const;   // key of the selected group; 0 when none

protected:
    void FormShow() override;   // once per showing (not again on a restore from minimised)
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelecionaGrupo();
    void Ordena(int coluna);
    void Destaca(QTreeWidgetItem *item, bool destaque);
    void DestacaGrupos();
    bool m_exibida = false;
};
