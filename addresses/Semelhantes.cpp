/*
 * Builds the modal choice between similar rows. It shows a title, a read-only grid with one row
 * per candidate, and two buttons, each followed by a note. Picking from the list needs a selected
 * row, then sets Escolha to DaLista and idEscolhido before closing with OK. Picking the typed row
 * sets Cadastrada and closes with OK. Escape sets Nenhuma and cancels. The caller reads Escolha
 * and idEscolhido after exec returns.
 */
#include "addresses/Semelhantes.h"
#include "app/Geral.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using Enderecos::TCandidato;
using Enderecos::TTipoNome;

TfrmSemelhantes::TfrmSemelhantes(const TTextos &textos, TTipoNome tipo, const QList<TCandidato> &candidatos, QWidget *owner)
    : TfrmSimples(owner), m_selecione(textos.selecione), m_candidatos(candidatos)
{
    setWindowTitle(textos.caption);
    resize(640, 420);
    auto *v = new QVBoxLayout(this);
    lblTitulo = new QLabel(textos.titulo, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    v->addWidget(lblTitulo);

    // The grid starts with one row per candidate and one column per heading, so a cell that is not
    // set stays empty.
    dbg = new QTableWidget(int(candidatos.size()), int(textos.colunas.size()), this);
    dbg->setObjectName(QStringLiteral("dbg"));
    dbg->setHorizontalHeaderLabels(textos.colunas);
    dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg->verticalHeader()->hide();
    dbg->horizontalHeader()->setStretchLastSection(true);
    // The cells are built in the kind's order (name, neighbourhood for streets, city except for
    // cities, state, UF), and that order must match textos.colunas.
    for (int r = 0; r < candidatos.size(); ++r) {
        const TCandidato &k = candidatos[r];
        QStringList celulas{k.nome};
        if (tipo == TTipoNome::Logradouro)
            celulas << k.bairro;
        if (tipo != TTipoNome::Cidade)
            celulas << k.cidade;
        celulas << k.estado << k.uf;
        // Cells beyond the column count are dropped rather than written outside the grid.
        for (int c = 0; c < celulas.size() && c < dbg->columnCount(); ++c)
            dbg->setItem(r, c, new QTableWidgetItem(celulas[c]));
    }
    dbg->setColumnWidth(0, 220);
    v->addWidget(dbg, 1);

    auto *pergunta = new QLabel(QStringLiteral("O que você deseja fazer?"), this);
    v->addWidget(pergunta);
    // Each option adds a button and its note below it; lbl writes the note into the member passed
    // in.
    auto opcao = [&](const QString &texto, const char *nome, const QString &nota, const char *nomeNota, QLabel *&lbl) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        v->addWidget(b);
        lbl = new QLabel(nota, this);
        lbl->setObjectName(QLatin1String(nomeNota));
        v->addWidget(lbl);
        return b;
    };
    btnUsarLista = opcao(textos.usarLista, "btnUsarLista", textos.notaLista, "lblNotaLista", lblNotaLista);
    btnUsarCadastrado = opcao(textos.usarCadastrado, "btnUsarCadastrado", textos.notaCadastrado, "lblNotaCadastrado", lblNotaCadastrado);
    connect(btnUsarLista, &QPushButton::clicked, this, [this] { btnUsarListaClick(); });
    connect(btnUsarCadastrado, &QPushButton::clicked, this, [this] { btnUsarCadastradoClick(); });
}

void TfrmSemelhantes::btnUsarListaClick()
{
    const int linha = dbg->currentRow();
    // A current row with nothing selected is refused too. The row index maps straight onto
    // m_candidatos because the grid is filled in that order.
    if (linha < 0 || linha >= m_candidatos.size() || dbg->selectedItems().isEmpty()) {
        Geral().MSG_OK(m_selecione, false);
        return;
    }
    Escolha = TEscolha::DaLista;
    idEscolhido = m_candidatos[linha].id;
    done(ModalResult::OK);
}

void TfrmSemelhantes::btnUsarCadastradoClick()
{
    // idEscolhido keeps its earlier value, 0 unless a list pick was made first.
    Escolha = TEscolha::Cadastrada;
    done(ModalResult::OK);
}

bool TfrmSemelhantes::FormKeyDown(QKeyEvent *event)
{
    // Any other key returns false.
    if (event->key() == Qt::Key_Escape) {
        Escolha = TEscolha::Nenhuma;
        done(ModalResult::Cancel);
        return true;
    }
    return false;
}
