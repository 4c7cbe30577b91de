#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>

class QFormLayout;
class QLineEdit;
class QTableWidget;
class QToolButton;
class QWidget;
class TArmazenamento;
class TFloatEdt;
class TIntegerEdt;
class TStoredProc;

// What the movement, purchase and correction windows share: the choice lists of a location and of
// an item local, the movement procedures' parameters, the batch windows' general error, the grid of
// lines and the attachments kept in object storage.
namespace Movimentos {

// ---------- choice lists

using Valores = QList<std::pair<QString, QVariant>>;

// Shows a choice list ("SELECIONE ...") over `sql` with its values bound; the key of the entry
// chosen, 0 when the user gave up.
int EscolheNaLista(QWidget *dono, const QString &titulo, const QString &campoChave, const QString &campoTexto, const QString &sql,
                   const Valores &valores);

// A read-only field with its look-up button and grey hint, as one form row: (field, button).
std::pair<QLineEdit *, QToolButton *> CampoEscolha(QWidget *pai, QFormLayout *f, const QString &rotulo, const char *nomeCampo, const char *nomeBotao, const QString &dica);

// The location and the item local of the batch windows (one invoice, one correction batch).
struct Local {
    int id = 0;
    bool centroDistribuicao = false;
    QString nome;   // location " / " branch
};
struct Item {
    int idItemLocal = 0, idItem = 0;
    bool semContagem = false;
    QString nome, cdBarras, unidade;   // nome in upper case; unidade "name(abbreviation)"
};

// The session user's active locations (:idUsuario), by branch then location.
QString SqlLocais();
// Active, non-asset item locals of a location (:idLocal) whose item type is linked to one of the
// user's security groups (:idUsuario) and which are not blocked for the movement type (:idTipo).
QString SqlItens();
// The location or item local as its choice list offers it (id 0: not offered).
Local LeLocal(int idLocal);
Item LeItem(int idLocal, int idTipo, int idItemLocal);
// The choice lists themselves; 0 when nothing was chosen. Without a location the item list is
// refused with "Escolha um Local para Filtrar os Itens!".
int EscolheLocal(QWidget *dono);
int EscolheItem(QWidget *dono, int idLocal, int idTipo);

// "Incluir" of a batch window: a location, an item, a quantity and a unit value above 0 are
// required, in this order ("Escolha o Local!", "Escolha o Item!", "Informe a Qtd.!", "Informe o
// Valor Unitário!"). The unit value in cents; 0 when refused (the message shown, the focus on the
// box to fill).
qint64 ValorDaLinha(const Local &local, const Item &item, TIntegerEdt *quantidade, TFloatEdt *valor);

// A numeric edit (TIntegerEdt, TFloatEdt) named for tests, at most `largura` pixels wide.
template <class T>
T *Numero(QWidget *pai, const char *nome, int largura)
{
    auto *e = new T(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaximumWidth(largura);
    return e;
}

// ---------- the movement procedures

struct Movimento4 {
    QDateTime data;
    int qt = 0;
    QString descricao, documento;   // a blank document is sent as NULL
    double valor = 0;
    int idItemLocal = 0, idTipo = 0;
    bool alteraEstoque = true, alteraValor = false;
    QVariant vlAlteracao;   // unit value written to the item local; NULL when none
};
// SPIestMovimento4's parameters for a manual movement (no transfer, order or confirmation).
void Parametros(TStoredProc &sp, const Movimento4 &m);
// Runs SPIestMovimento4 with them; the new key. @Retorno -1 throws DbError(recusa).
int Grava(const Movimento4 &m, const QString &recusa);
// SPUestItemLocalValor: the item local's price for an entry (purchase price) or exit (sale price).
void AlteraValorItemLocal(int idItemLocal, double valor, bool entrada, const QString &recusa);
// SPIestArquivoMovimento for the session user; the new key.
QVariant GravaAnexo(int idMovimento, const QString &nome, const QString &tamanho, const QDateTime &enviado, const QString &recusa);

// The batch windows' answer to any failure: the fixed text, and the cause on its own line.
inline const QString ErroGeral = QStringLiteral("ERRO GERAL AO GERAR OS MOVIMENTOS!");
void MostraErroGeral(const std::exception &e);
// The refusal of an exit beyond the stock.
inline const QString SemEstoque = QStringLiteral("Quantidade em estoque insuficiente. Não é possível realizar este movimento.");

// ---------- the grid of lines

// A read-only grid of whole rows.
QTableWidget *Grade(QWidget *pai, const char *nome, const QStringList &titulos);
// Appends a row of texts; `chave` goes in Qt::UserRole of the first column. The new row.
int AdicionaLinha(QTableWidget *g, const QStringList &textos, const QVariant &chave);

// ---------- attachments

inline const QString Bucket = QStringLiteral("quorvel-bucket");
inline const QString Prefixo = QStringLiteral("varnelo-movimentos/");
// The session's file store, from the program's settings.
TArmazenamento Armazenamento();

// A file the user chose, already in storage under its stamped name.
struct Anexo {
    QString arquivo, nome, tamanho;   // arquivo empty: the user chose none
};
// The storage said no: "Não foi possível anexar o arquivo <path>".
struct FalhaEnvio : std::exception {
    explicit FalhaEnvio(const QString &arquivo);
    const char *what() const noexcept override { return m_texto.constData(); }
    QByteArray m_texto;
};
// Asks for a file ("Abrir arquivo de retorno") and uploads it under the wait cursor, with
// `ocupados` disabled meanwhile. Throws FalhaEnvio, or whatever the storage threw.
Anexo EnviaAnexo(std::initializer_list<QWidget *> ocupados = {});
// "Excluir" of an attachment list: "Selecione o Anexo que deseja excluir!" without a selected row;
// after "Deseja realmente excluir o anexo selecionado?" the stored object goes (unless another
// movement row still names it), then the row's database record when it has one, then the list row
// ("Arquivo excluído com sucesso!"). A failure shows "ERRO: " and its text and keeps both rows.
// `linha` gives a row's stored name and its record key (0: not recorded yet).
void ExcluiAnexo(QTableWidget *g, const std::function<std::pair<QString, int>(int)> &linha);
// Deletes a stored object unless a movement row (other than `excetoChave`) still names it; false
// only when the storage refused the deletion.
bool DescartaObjeto(const QString &nome, int excetoChave = 0);

}
