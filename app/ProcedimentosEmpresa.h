#pragma once
#include "app/FormSimples.h"

class QLabel;
class QListWidget;
class QPushButton;

// "Procedimentos da Empresa": the company's procedure documents per department. A document is
// opened from the company's web server in the desktop's browser (the program has no browser of
// its own).
class TfrmVisualizaProcedimentosEmpresa : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVisualizaProcedimentosEmpresa(QWidget *owner = nullptr);

    QListWidget *lsbDepartamentos;    // idDepartamento in Qt::UserRole
    QListWidget *lsbProcedimentos;    // nmArquivo in Qt::UserRole
    QPushButton *btnVisualizar;
    QLabel *lblAviso;

    // Address of a procedure document on the web server; empty without a host.
    static QString EnderecoProcedimento(const QString &nmArquivo);

    void lsbDepartamentosChange();
    void btnVisualizarClick();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
};
