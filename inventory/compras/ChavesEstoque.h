#pragma once
#include <QList>
#include <QString>

// The stock windows' site keys, read from the company's parameter table each time they are needed
// (the same place the procedures read): the distribution locations of the apportionment, the item
// group and item type of the instalment prices and the uniforms' item group. A catalogue without
// the parameter uses the company's historic keys (locations 68, 104, 57, 105, 576; group 27;
// type 4; uniforms group 17).
namespace ChavesEstoque {

QList<qint64> LocaisDistribuicao();
qint64 GrupoParcelamento();
qint64 TipoParcelamento();
qint64 GrupoFardamento();

}
