/*
 * Lets the user browse the company's procedure documents by department and open one. The two lists
 * are filled from the database: FormShow loads the departments, and each change of department
 * reloads its procedures through lsbDepartamentosChange. Every item keeps its key in Qt::UserRole:
 * the department id in the left list and the file name in the right list. btnVisualizarClick turns
 * the chosen file name into a web address with EnderecoProcedimento. It then hands the address to
 * a registered TfrmVisualizaArquivo viewer, or to Geral().AbreEndereco when no viewer is
 * registered.
 */
#include "app/ProcedimentosEmpresa.h"
#include "app/RegistroJanelas.h"
#include "app/Geral.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfrmVisualizaProcedimentosEmpresa::TfrmVisualizaProcedimentosEmpresa(QWidget *owner) : TfrmSimples(owner)
{
    setObjectName(QStringLiteral("frmVisualizaProcedimentosEmpresa"));
    setWindowTitle(QStringLiteral("Procedimentos da Empresa"));
    resize(640, 420);

    // The stretch factors 1 and 2 below give the departments a third of the width and the
    // procedures two thirds.
    auto *layout = new QVBoxLayout(this);
    auto *listas = new QHBoxLayout;
    auto *colDep = new QVBoxLayout;
    colDep->addWidget(new QLabel(QStringLiteral("Departamentos"), this));
    lsbDepartamentos = new QListWidget(this);
    colDep->addWidget(lsbDepartamentos);
    auto *colProc = new QVBoxLayout;
    colProc->addWidget(new QLabel(QStringLiteral("Procedimentos"), this));
    lsbProcedimentos = new QListWidget(this);
    colProc->addWidget(lsbProcedimentos);
    listas->addLayout(colDep, 1);
    listas->addLayout(colProc, 2);
    layout->addLayout(listas, 1);

    auto *rodape = new QHBoxLayout;
    lblAviso = new QLabel(QStringLiteral("O procedimento escolhido abre no navegador padrão do computador."), this);
    rodape->addWidget(lblAviso, 1);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    rodape->addWidget(btnVisualizar);
    layout->addLayout(rodape);

    // The row number that the signal carries is ignored; lsbDepartamentosChange reads the current
    // item itself, so the same method also serves FormShow.
    connect(lsbDepartamentos, &QListWidget::currentRowChanged, this, [this] { lsbDepartamentosChange(); });
    connect(lsbProcedimentos, &QListWidget::itemDoubleClicked, this, [this] { btnVisualizarClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, &TfrmVisualizaProcedimentosEmpresa::btnVisualizarClick);
}

QString TfrmVisualizaProcedimentosEmpresa::EnderecoProcedimento(const QString &nmArquivo)
{
    // The base address is joined directly to "ProcedimentosEmpresa/", so it must already end with
    // '/' for the folder to stay separate.
    const QString base = Geral().DiretorioAnexos;
    if (base.isEmpty())
        return QString();
    QUrl url(base + QStringLiteral("ProcedimentosEmpresa/"));
    // DecodedMode takes the trimmed file name as literal characters, and FullyEncoded escapes them
    // on output. For example, "Manual de Vendas.pdf" ends the address as
    // "ProcedimentosEmpresa/Manual%20de%20Vendas.pdf".
    url.setPath(url.path() + nmArquivo.trimmed(), QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

void TfrmVisualizaProcedimentosEmpresa::FormShow()
{
    // The blocker keeps currentRowChanged silent while the list is cleared, filled and set to row
    // 0. The procedures are therefore loaded once, by the explicit call at the end.
    QSignalBlocker b(lsbDepartamentos);
    lsbDepartamentos->clear();
    TQuery q(QStringLiteral("select idDepartamento, nmDepartamento from tbgDepartamento (NoLock) order by nmDepartamento"));
    q.open();
    for (; !q.eof(); q.next()) {
        auto *item = new QListWidgetItem(q.field(QStringLiteral("nmDepartamento")).asString().trimmed(), lsbDepartamentos);
        item->setData(Qt::UserRole, int(q.field(QStringLiteral("idDepartamento")).asInteger()));
    }
    q.close();
    if (lsbDepartamentos->count() > 0)
        lsbDepartamentos->setCurrentRow(0);
    // This call also runs when no department exists, so the procedure list is cleared instead of
    // keeping rows from an earlier show.
    lsbDepartamentosChange();
}

void TfrmVisualizaProcedimentosEmpresa::lsbDepartamentosChange()
{
    // The list is cleared first, so it ends up empty when there is no selected department or the
    // department has no active procedures.
    lsbProcedimentos->clear();
    QListWidgetItem *dep = lsbDepartamentos->currentItem();
    if (!dep)
        return;
    TQuery q(QStringLiteral("select idProcedimento, nmProcedimento, nmArquivo from tbgArquivosProcedimentos (NoLock) "
                            "where idDepartamento = :idDepartamento and flDesativado = 0 order by nmProcedimento"));
    q.bind(QStringLiteral("idDepartamento"), dep->data(Qt::UserRole).toInt());
    q.open();
    for (; !q.eof(); q.next()) {
        auto *item = new QListWidgetItem(q.field(QStringLiteral("nmProcedimento")).asString().trimmed(), lsbProcedimentos);
        item->setData(Qt::UserRole, q.field(QStringLiteral("nmArquivo")).asString().trimmed());
    }
    q.close();
    // The first procedure is preselected so that Visualizar works without a click in the list.
    if (lsbProcedimentos->count() > 0)
        lsbProcedimentos->setCurrentRow(0);
}

void TfrmVisualizaProcedimentosEmpresa::btnVisualizarClick()
{
    TGeral &g = Geral();
    QListWidgetItem *item = lsbProcedimentos->currentItem();
    if (!item) {
        g.MSG_OK(QStringLiteral("Não Há Procedimentos para Visualizar!"));
        return;
    }
    const QString url = EnderecoProcedimento(item->data(Qt::UserRole).toString());
    if (url.isEmpty()) {
        g.MSG_OK(QStringLiteral("O endereço do servidor web não está configurado."), true);
        return;
    }
    // inside the program when the document viewer is built in; the desktop's browser otherwise
    if (RegistroJanelas::existeChamada(QStringLiteral("TfrmVisualizaArquivo"))) {
        // existeChamada was checked just above, so chama's exception for an unregistered class is
        // not reached here. The viewer's answer is not used.
        RegistroJanelas::chama(QStringLiteral("TfrmVisualizaArquivo"), {{QStringLiteral("endereco"), url}});
        return;
    }
    if (!g.AbreEndereco(url))
        g.MSG_OK(QStringLiteral("Não foi possível abrir o endereço: ") + url, true);
}

bool TfrmVisualizaProcedimentosEmpresa::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the window through reject() and returns true; every other key returns false
    // and goes on to normal handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}
