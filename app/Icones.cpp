/*
 * Builds the program's own icon by painting a red rounded square with a white "V" at several
 * sizes, and picks a Qt standard icon for each menu entry. daEntrada routes by action: separators
 * get a null icon, window entries go through daJanela, and every other action uses the fixed table
 * in daAcao. daJanela tests keywords against the window's class and caption in a fixed order, so
 * the first group that matches decides the picture.
 */
#include "app/Icones.h"
#include "app/Menu.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace Icones {

namespace {

// Draws one square pixmap of side `lado` on a transparent background. The margin is a sixteenth of
// the side: at 32 px, m = 2, the box is 28×28 at (2,2), the corner radius is 6.4 and the stroke is
// about 4.57 px wide.
QPixmap desenhaPrograma(int lado)
{
    QPixmap pix(lado, lado);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal m = lado / 16.0;
    const QRectF caixa(m, m, lado - 2 * m, lado - 2 * m);
    QLinearGradient fundo(caixa.topLeft(), caixa.bottomRight());
    fundo.setColorAt(0, QColor(214, 40, 40));
    fundo.setColorAt(1, QColor(120, 10, 10));
    QPainterPath moldura;
    moldura.addRoundedRect(caixa, lado / 5.0, lado / 5.0);
    p.fillPath(moldura, fundo);
    // a "V" of two strokes
    QPen traco(Qt::white, lado / 7.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(traco);
    // The arms start 27% in from the box's left and right edges, 27% down from its top, and meet
    // at the centre 25% above its bottom. At 32 px: x0 ≈ 9.56, x1 = 16, x2 ≈ 22.44, y0 ≈ 9.56, y1
    // = 23.
    const qreal x0 = caixa.left() + caixa.width() * 0.27, x1 = caixa.center().x(), x2 = caixa.right() - caixa.width() * 0.27;
    const qreal y0 = caixa.top() + caixa.height() * 0.27, y1 = caixa.bottom() - caixa.height() * 0.25;
    p.drawPolyline(QPolygonF({QPointF(x0, y0), QPointF(x1, y1), QPointF(x2, y0)}));
    return pix;
}

// Both install actions share the down arrow. Janela, Nenhuma, Separador and any value not listed
// leave the switch and get the generic file icon.
QStyle::StandardPixmap daAcao(Menu::Acao acao)
{
    using A = Menu::Acao;
    switch (acao) {
    case A::FazerLogin: return QStyle::SP_DialogYesButton;
    case A::AlteraSenha: return QStyle::SP_DialogResetButton;
    case A::Reiniciar: return QStyle::SP_BrowserReload;
    case A::InstalarUltima:
    case A::InstalarPenultima: return QStyle::SP_ArrowDown;
    case A::FecharPrograma: return QStyle::SP_DialogCloseButton;
    case A::Calculadora: return QStyle::SP_ComputerIcon;
    case A::FecharTodas: return QStyle::SP_TitleBarCloseButton;
    case A::RestaurarTodas: return QStyle::SP_TitleBarNormalButton;
    case A::MinimizarTodas: return QStyle::SP_TitleBarMinButton;
    case A::OrganizarEmCascata: return QStyle::SP_TitleBarShadeButton;
    case A::Novidades: return QStyle::SP_MessageBoxInformation;
    case A::Portal: return QStyle::SP_DriveNetIcon;
    case A::Sobre: return QStyle::SP_DialogHelpButton;
    case A::Procedimentos: return QStyle::SP_FileDialogInfoView;
    case A::Janela:
    case A::Nenhuma:
    case A::Separador: break;
    }
    return QStyle::SP_FileIcon;
}

// A task window's picture from what its class and caption say it is.
QStyle::StandardPixmap daJanela(const QString &classe, const QString &texto)
{
    // Case-insensitive substring test against both the class and the caption. Keywords are read as
    // UTF-8 so the accented ones ("Impressão", "Catálogo") match.
    const auto tem = [&](const char *palavra) {
        const QString p = QString::fromUtf8(palavra);
        return classe.contains(p, Qt::CaseInsensitive) || texto.contains(p, Qt::CaseInsensitive);
    };
    // The prefix tests are case-sensitive, unlike tem. Order decides overlaps: a class such as
    // "TfrmPesquisaEstoque" matches "Pesquis" before "Estoque", so it gets the search picture, not
    // the stock one.
    if (classe.startsWith(QLatin1String("TfrmImp")) || classe.startsWith(QLatin1String("Rel")) || tem("Impressão"))
        return QStyle::SP_FileIcon;                     // listings and prints
    if (tem("Pesquis"))
        return QStyle::SP_FileDialogContentsView;       // searches
    if (tem("Monitora") || tem("Confirma") || tem("BarraLateral") || tem("Barra Lateral"))
        return QStyle::SP_FileDialogInfoView;           // monitors and confirmations
    if (tem("Transfer"))
        return QStyle::SP_ArrowForward;                 // transfers
    if (tem("Moviment") || tem("Baixa"))
        return QStyle::SP_FileDialogToParent;           // stock movements
    if (tem("Catalogo") || tem("Catálogo"))
        return QStyle::SP_FileDialogDetailedView;       // the item catalogue
    if (tem("Estoque") || tem("Local"))
        return QStyle::SP_DriveHDIcon;                  // stock and its places
    if (tem("Protocolo"))
        return QStyle::SP_DialogOpenButton;
    if (tem("Definir") || tem("Atualiza") || tem("Bloque") || tem("Permiss") || tem("Limite") || tem("Visibilidade"))
        return QStyle::SP_DialogApplyButton;            // settings of other registers
    return QStyle::SP_DirIcon;                          // registers
}

}

// Adds seven pixmaps, each painted at its own size rather than scaled from one, so QIcon can pick
// the closest size for each use.
QIcon programa()
{
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64, 128, 256})
        icone.addPixmap(desenhaPrograma(lado));
    return icone;
}

QIcon daEntrada(const Menu::TEntrada &e)
{
    if (e.acao == Menu::Acao::Separador)
        return QIcon();
    QStyle *estilo = QApplication::style();
    // A null class pointer becomes an empty string, so only the caption is tested.
    const QStyle::StandardPixmap sp = e.acao == Menu::Acao::Janela
                                          ? daJanela(QString::fromUtf8(e.classe ? e.classe : ""), QString::fromUtf8(e.texto))
                                          : daAcao(e.acao);
    return estilo->standardIcon(sp);
}

}
