#pragma once
#include "app/FormSimples.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Bloqueio de usuários": who is watched for each kind of pending item, with the warnings seen
// and allowed; adds and removes users, gives access back and shows a user's history.
class TfrmBloquearUsuariosPorPendenciaDeAceite : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmBloquearUsuariosPorPendenciaDeAceite(QWidget *owner = nullptr);

    // Data kept with each entry of the list (Qt::UserRole + n of column 0).
    enum Dado { idBloqueio = Qt::UserRole, idUsuario, flApenasNotifica, nnQtdDias, qtVisto, qtBloqueia, nmUsuario };

    QLabel *lblTitulo;
    QComboBox *cmbTipo;
    QTreeWidget *lsvUsuarios;
    QCheckBox *chkMarcaTodos;
    QPushButton *btnAdicionar;
    QPushButton *btnRemover;
    QPushButton *btnLiberar;

    int qtBloqueiaPadrao() const { return m_qtBloqueiaPadrao; }
    int tipoEscolhido() const;
    QString nomeTipoEscolhido() const;

    void ListaUsuarios();
    void btnAdicionarClick();
    void btnRemoverClick();
    void btnLiberarClick();
    void lsvUsuariosDblClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    int m_qtBloqueiaPadrao = 0;
    bool m_mostrada = false;
};
