#pragma once
// The line, transfer and join actions of an open table or tab sale as the table
// map and the launch window run them: the supervisor confirmation that the
// action or its setting asks for (the authorising user becomes the acting one),
// the dialog, and what the caller reads back. A refused confirmation ends the
// action without a change.
#include <QString>

class QWidget;
class TServicosMenu;

// The item actions dialog in `modo` (1 note, 2 discount, 3 cancellation,
// 4 extras, 5 quantity) on the sale's lines (`nro_item` 0: all). A cancellation
// asks for b_cancelamento_mesa when "CKEXIGIRSENHACANCELAMENTOITENS" (table) or
// "CKEXIGIRSENHACANCELAMENTOITENSCOMANDA" (tab) is on; a quantity always asks for
// b_permite_quantidade_mesa_comanda. "Esta venda não possui itens!" without
// visible lines. Returns the dialog's Tag (1 confirmed).
int AcaoItensVenda(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda, int modo,
                   int nro_item = 0);

// The item transfer, after b_permite_transferencia_item; true with the
// destination sale when lines moved.
bool AcaoTransferenciaItens(TServicosMenu& servicos, QWidget* owner, int id_venda, int& id_venda_destino);

// The table transfer, after b_transferencia_mesa when "CKEXIGIRSENHATRANSFMESA"
// is on (else the logged-in user, whose own right the dialog checks); true with
// the destination table (mes_001) and its number.
bool AcaoTransferenciaMesa(TServicosMenu& servicos, int id_venda, int nro_mesa, int& id_mesa_destino,
                           int& nro_mesa_destino);

// The join into the sale, after b_permite_juntar_mesa_comanda when
// "CKEXIGIRSENHAJUNTARMESA" (table) or "CKEXIGIRSENHAJUNTARCOMANDA" (tab) is on;
// true when sales were joined.
bool AcaoJuntarVendas(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda,
                      const QString& descricao_mesa_comanda, double valor);

// The cancel of an open or pre-billed sale: refused after an advance payment;
// asked; a sale without any line is deleted; otherwise cancelled with its
// reversals, after b_cancelamento_mesa when the item-cancel setting of the type
// is on or the user lacks that right. True when the sale is gone or cancelled.
bool AcaoCancelarVenda(TServicosMenu& servicos, QWidget* owner, int id_venda, const QString& tipo_venda);

// The closing of the table or tab number: the closing password of the type, the
// pre-bill dialog, the checks of the sale it gives, the pre-bill first when the
// type requires it, the total and the closing dialog. True when the closing
// dialog was shown.
bool AcaoFecharVenda(TServicosMenu& servicos, QWidget* owner, const QString& tipo_venda, int numero);
