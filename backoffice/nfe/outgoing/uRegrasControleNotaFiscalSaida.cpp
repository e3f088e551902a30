/*
 * Lists a company's outgoing notes by filter, and deletes, sends and records them. Enviar reads
 * the note, checks customer, lines and payments, settles an unanswered send, then passes through
 * GerarNFe, Reivindica and Transmite to RegistraAutorizada, RegistraDenegada or LiberaPendente.
 * Two things are shared along that path: the column chave_envio_pendente, which stations compare
 * under the row lock, and the component's note list, whose first entry must be the document of the
 * key in hand. Reivindica has to commit before Transmite runs, because a lost answer can only be
 * followed up through the stored key. AutorizaNFE writes status, key, document, stock and
 * quotation in one transaction, and printing starts after it.
 */
#include "uRegrasControleNotaFiscalSaida.h"

#include <QDateTime>
#include <exception>
#include <filesystem>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDANFeRL.h"
#include "VURuNFeEnvEvento.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "uConfiguraNFeSaida.h"
#include "uDinheiro.h"
#include "uFuncoesEstoque.h"
#include "uGerarNFeSaida.h"
#include "uNotaSaidaTotais.h"
#include "uRegrasNFCe.h"
#include "uSessao.h"

namespace fs = std::filesystem;

namespace {

// Both helpers convert through UTF-8, so accented text and paths survive the trip between Qt and
// the component's std::string.
QString QdeR(const std::string& s) { return QString::fromStdString(s); }
std::string SdeR(const QString& s) { return s.toStdString(); }

// FiltraNotasSaida reads these columns by position, 0 to 11, so a column added or moved here must
// be matched there. The text ends before its where clause, which the filter appends. The left
// joins keep a note that has no city, CFOP or carrier row.
const char* const kSqlLista =
    "select ns.id_nota_saida, ns.numero, ns.serie, ns.data_emissao, ns.id_cliente, c.cli_002, ns.cfop,"
    " ns.valor_total, ns.valor_desconto, ns.valor_base_icms, ns.valor_icms, ns.id_situacao"
    " from nota_saida ns"
    " join clientes c on c.cli_001 = ns.id_cliente and c.emp_001 = ns.id_empresa"
    " left join cidades cid on cid.cid_001 = c.cid_001"
    " left join cfop on cfop.cfop_codigo = ns.cfop"
    " left join fornecedor f on f.id_fornecedor = ns.id_transportador and f.id_empresa = ns.id_empresa";

}  // namespace

// A status without a name here is shown as its bare number, so an unexpected value in the table
// stays visible in the list.
QString TextoSituacaoNotaSaida(int id_situacao) {
  switch (id_situacao) {
    case 0: return QStringLiteral("EM DIGITAÇÃO");
    case 2: return QStringLiteral("CANCELADA");
    case 11: return QStringLiteral("AUTORIZADA");
    case 12: return QStringLiteral("DENEGADA");
    default: return QString::number(id_situacao);
  }
}

QString TLinhaNotaSaida::Situacao() const { return TextoSituacaoNotaSaida(id_situacao); }

// Builds the where clause piece by piece, adding to the map p one value for each named parameter
// it writes; text and map must grow together. The company and date conditions are always present,
// the others only when the filter sets them.
std::vector<TLinhaNotaSaida> FiltraNotasSaida(QSqlDatabase conexao, int empresa, const TFiltroNotaSaida& f) {
  QString sql = QString::fromLatin1(kSqlLista) + QStringLiteral(" where ns.id_empresa = :empresa");
  QVariantMap p{{QStringLiteral("empresa"), empresa}};
  // A column name cannot be a bound parameter, so it is picked from three literals and none of it
  // comes from typed text. With the cancellation date, notes that have none drop out, since a
  // comparison with null is not true.
  const char* coluna = f.tipo_data == TTipoDataNotaSaida::Saida          ? "ns.data_saida"
                       : f.tipo_data == TTipoDataNotaSaida::Cancelamento ? "ns.data_cancelamento"
                                                                         : "ns.data_emissao";
  // A half-open interval, so that the last day counts whole even when the column carries a time:
  // with fim on 31 January the limit is "before 1 February", and a note of 31 January 18:00 is
  // listed. The one arg call fills both places of %1.
  sql += QStringLiteral(" and %1 >= :data_inicio and %1 < :data_fim").arg(QLatin1String(coluna));
  p.insert(QStringLiteral("data_inicio"), f.inicio);
  p.insert(QStringLiteral("data_fim"), f.fim.addDays(1));
  if (f.cod_cliente != 0) {
    sql += QStringLiteral(" and ns.id_cliente = :cliente");
    p.insert(QStringLiteral("cliente"), f.cod_cliente);
  }
  // A denied note (status 12) has no choice of its own here and is listed only under Todas.
  switch (f.situacao) {
    case TSituacaoFiltroNotaSaida::EmDigitacao: sql += QStringLiteral(" and ns.id_situacao = 0"); break;
    case TSituacaoFiltroNotaSaida::Autorizada: sql += QStringLiteral(" and ns.id_situacao = 11"); break;
    case TSituacaoFiltroNotaSaida::Cancelada: sql += QStringLiteral(" and ns.id_situacao = 2"); break;
    case TSituacaoFiltroNotaSaida::Todas: break;
  }
  if (!f.cfop.trimmed().isEmpty()) {
    sql += QStringLiteral(" and ns.cfop = :cfop");
    p.insert(QStringLiteral("cfop"), f.cfop.trimmed());
  }
  // 0 is a real purpose, so the "any" value is negative, unlike cod_cliente, where 0 means any
  // customer.
  if (f.finalidade >= 0) {
    sql += QStringLiteral(" and ns.finalidade = :finalidade");
    p.insert(QStringLiteral("finalidade"), f.finalidade);
  }
  sql += QStringLiteral(" order by ns.data_emissao, ns.numero");
  TQuery q(conexao);
  q.SetSQL(sql);
  // The values are matched by name, so the order in which the optional conditions were added does
  // not matter; the SQL has to be set first.
  AtribuiParametrosPorNome(q, p);
  q.Open();
  std::vector<TLinhaNotaSaida> r;
  for (; !q.Eof(); q.Next()) {
    TLinhaNotaSaida l;
    l.id_nota_saida = q.Fields(0).AsInteger();
    l.numero = q.Fields(1).AsInteger();
    l.serie = q.Fields(2).AsInteger();
    l.data_emissao = q.Fields(3).AsDateTime().date();
    l.id_cliente = q.Fields(4).AsInteger();
    l.cliente = q.Fields(5).AsString();
    l.cfop = q.Fields(6).AsString();
    l.valor_total = q.Fields(7).AsFloat();
    l.valor_desconto = q.Fields(8).AsFloat();
    l.valor_base_icms = q.Fields(9).AsFloat();
    l.valor_icms = q.Fields(10).AsFloat();
    l.id_situacao = q.Fields(11).AsInteger();
    r.push_back(l);
  }
  return r;
}

// ---- the rules

TControleNFeSaida::TControleNFeSaida(TComponenteNFeSaida& componente, int id_usuario_nota, QSqlDatabase conexao)
    : comp_(componente), id_usuario_nota_(id_usuario_nota), conexao_(conexao) {}

// Reads the note without a lock, so the result is a snapshot: it serves for messages and early
// refusals, and whoever writes afterwards checks the row again under a lock. The condition on the
// company makes another company's note look missing, and existe stays false then.
TControleNFeSaida::TNota TControleNFeSaida::LeNota(int id) {
  TNota n;
  n.id = id;
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select numero, id_situacao, finalidade, coalesce(id_orcamento, 0), id_cliente,"
                              " coalesce(carta_correcao_sequencial, 0), data_emissao, data_cancelamento,"
                              " coalesce(chave_autorizacao, ''), coalesce(chave_cancelamento, ''),"
                              " coalesce(chave_envio_pendente, ''), baixou_estoque, coalesce(motivo_sefaz, ''),"
                              " coalesce(carta_correcao_pendente_seq, 0), coalesce(carta_correcao_pendente, '')"
                              " from nota_saida where id_nota_saida = :id and id_empresa = :emp"),
               {id, SessaoAtual.iEmp}))
    return n;
  n.existe = true;
  n.numero = q.Fields(0).AsInteger();
  n.situacao = q.Fields(1).AsInteger();
  n.finalidade = q.Fields(2).AsInteger();
  n.id_orcamento = q.Fields(3).AsInteger();
  n.id_cliente = q.Fields(4).AsInteger();
  n.seq_cce = q.Fields(5).AsInteger();
  n.data_emissao = q.Fields(6).AsDateTime().date();
  // A null date leaves data_cancelamento an invalid QDate. The text and number columns that may be
  // null are covered by the coalesce in the query instead.
  if (!q.Fields(7).IsNull()) n.data_cancelamento = q.Fields(7).AsDateTime().date();
  n.chave_autorizacao = SdeR(q.Fields(8).AsString().trimmed());
  n.chave_cancelamento = SdeR(q.Fields(9).AsString().trimmed());
  n.chave_pendente = SdeR(q.Fields(10).AsString().trimmed());
  n.baixou_estoque = q.Fields(11).AsBoolean();
  n.motivo_sefaz = q.Fields(12).AsString();
  n.seq_cce_pendente = q.Fields(13).AsInteger();
  n.cce_pendente = q.Fields(14).AsString();
  return n;
}

// The callback is optional; without one the call does nothing.
void TControleNFeSaida::Contatar(const QString& etapa, const std::string& chave) {
  if (OnContatarAutoridade) OnContatarAutoridade(etapa, chave);
}

std::string TControleNFeSaida::ArquivoNota(const std::string& chave) const {
  // The key carries the emission's year and month (positions 3 to 6), the month
  // whose folder the component saves the note in.
  const std::string mes = chave.size() >= 6 ? "20" + chave.substr(2, 4) : std::string("000000");
  // A key starting 352403 gives the folder 202403; a key of fewer than 6 characters gives 000000.
  // PathNFe is joined without a separator, so it has to end in one already.
  return comp_.NFe().Configuracoes().Arquivos().PathNFe + mes + "/" + chave + "-nfe.xml";
}

// The folder follows the month of `data`, not the month in the key: a note issued in January and
// cancelled on 2 February 2024 has its event under 202402.
std::string TControleNFeSaida::ArquivoCancelamento(const std::string& identificador, const QDate& data) const {
  return comp_.path_cancelamento + SdeR(data.toString(QStringLiteral("yyyyMM"))) + "/" + identificador +
         "-procEventoNFe.xml";
}

// Replaces whatever the component held with the note of this file, and raises when the file is
// missing or unreadable. `texto_faltando` must contain %1, which receives the path.
void TControleNFeSaida::CarregaNota(const std::string& arquivo, const QString& texto_faltando) {
  if (!fs::exists(arquivo)) throw Exception(SdeR(texto_faltando.arg(QdeR(arquivo))));
  TNotasFiscais& notas = comp_.NFe().NotasFiscais();
  notas.Clear();
  bool ok = false;
  try {
    ok = notas.LoadFromFile(arquivo);
  } catch (const std::exception&) {
    // An exception of the loader and a plain false end in the same message, which names the path.
    ok = false;
  }
  if (!ok) throw Exception(SdeR(QStringLiteral("Não foi possível carregar o xml no caminho %1").arg(QdeR(arquivo))));
}

// ---- delete

bool TControleNFeSaida::Excluir(int id) {
  // The status is looked at twice: here from a snapshot, to answer before asking anything, and
  // again under the row lock once the user has confirmed. The question is asked outside the
  // transaction, so no other station waits on an open dialog.
  if (id <= 0) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return false;
  }
  const TNota n = LeNota(id);
  if (!n.existe) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return false;
  }
  if (n.situacao != 0) {
    MostraInformacao(kTextoNotaJaEnviadaExclusao);
    return false;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão da nota %1?").arg(n.numero), kTituloAtencao,
                      IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  {
    TransacaoBanco t(conexao_);
    TQuery q(conexao_);
    // A note another station is sending (or sent meanwhile) is not deleted.
    if (!AbreSQL(q,
                 QStringLiteral("select id_situacao, coalesce(chave_envio_pendente, '') from nota_saida"
                                " where id_nota_saida = :id and id_empresa = :emp for update"),
                 {id, SessaoAtual.iEmp}))
      return false;
    // The user may have taken minutes to confirm, and another station may have sent the note in
    // that time; only this locked reading counts for the delete.
    if (q.Fields(0).AsInteger() != 0) {
      MostraInformacao(kTextoNotaJaEnviadaExclusao);
      return false;
    }
    // A send whose fate is unknown may stand authorised at the authority.
    if (!q.Fields(1).AsString().isEmpty()) {
      MostraInformacao(kTextoNotaEnviadaSemRespostaExclusao.arg(q.Fields(1).AsString()));
      return false;
    }
    // The header table comes last, so its child rows are gone before it is. A new child table of
    // the note has to be added before nota_saida in this list.
    for (const char* tabela : {"nota_saida_duplicata", "nota_saida_item", "nota_saida_doc_referenciado",
                               "nota_saida_pagamentos", "nota_saida"})
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("delete from %1 where id_nota_saida = :id and id_empresa = :emp")
                               .arg(QLatin1String(tabela)),
                           {id, SessaoAtual.iEmp});
    t.Commit();
  }
  MostraInformacao(QStringLiteral("Nota excluída com sucesso!"));
  return true;
}

// ---- customer check

bool TControleNFeSaida::VerificaDadosCliente(int id_cliente) {
  // Collects everything that is missing before showing it, so the user can correct the customer in
  // one go. Without CEP and UF, for example, the text ends in "CEP" and "UF", each followed by a
  // carriage return.
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select cli_002 as nome, cli_004 as cpf_cnpj, cli_005 as rg_ie, situacao_ie,"
                              " cep_004 as logradouro, cli_008 as nro, cep_002 as cep, cep_003 as bairro,"
                              " cidade_desc, uf from clientes where cli_001 = :cli and emp_001 = :emp"),
               {id_cliente, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("Cliente não encontrado!"));
    return false;
  }
  const auto vazio = [&q](const char* campo) {
    return q.FieldByName(QLatin1String(campo)).AsString().trimmed().isEmpty();
  };
  QString faltam;
  const QString doc = q.FieldByName(QStringLiteral("cpf_cnpj")).AsString().trimmed();
  // Eleven zeros are a filler for an unknown document and count as missing.
  if (doc.isEmpty() || doc == QLatin1String("00000000000")) faltam += QStringLiteral("CPF/CNPJ\r");
  // The RG/IE is demanded only of a customer whose situacao_ie is "C"; for the others it may stay
  // blank.
  if (q.FieldByName(QStringLiteral("situacao_ie")).AsString().trimmed() == QLatin1String("C") && vazio("rg_ie"))
    faltam += QStringLiteral("RG/IE\r");
  const std::pair<const char*, const char*> campos[] = {{"logradouro", "ENDEREÇO"}, {"nro", "NRO. ENDEREÇO"},
                                                        {"cep", "CEP"},            {"bairro", "BAIRRO"},
                                                        {"cidade_desc", "CIDADE"}, {"uf", "UF"}};
  for (const auto& [campo, nome] : campos)
    if (vazio(campo)) faltam += QString::fromUtf8(nome) + QLatin1Char('\r');
  if (faltam.isEmpty()) return true;
  MostraAviso(kTextoCabecalhoDadosCliente + faltam);
  return false;
}

// ---- send

bool TControleNFeSaida::PagamentosConferem(int id) {
  // Compares the stored total with the sum of the stored payments. No payment rows sum to 0, and a
  // note that is not found gives false. A total of 100.00 matches payments of 33.33, 33.33 and
  // 33.34, but not three of 33.33.
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select ns.valor_total, coalesce((select sum(p.valor) from nota_saida_pagamentos p"
                         " where p.id_nota_saida = ns.id_nota_saida and p.id_empresa = ns.id_empresa), 0)"
                         " from nota_saida ns where ns.id_nota_saida = :id and ns.id_empresa = :emp"),
          {id, SessaoAtual.iEmp});
  // In cents: a difference of floats is never exactly zero for every pair of sums.
  return !q.Eof() && EmCentavos(q.Fields(0).AsFloat()) == EmCentavos(q.Fields(1).AsFloat());
}

// The checks run from cheap to costly, and nothing is written or sent until they have passed. The
// configuration comes first, since without it no later step can work.
bool TControleNFeSaida::Enviar(int id) {
  if (!comp_.ConfiguracaoNFeOk()) return false;
  TNota n = id > 0 ? LeNota(id) : TNota{};
  if (!n.existe) {
    MostraInformacao(kTextoNenhumaNotaSelecionada);
    return false;
  }
  if (!VerificaDadosCliente(n.id_cliente)) return false;
  // Tested before the general "already sent" refusal, so that a denied note shows its own
  // explanation.
  if (n.situacao == 12) {
    MostraDenegada(n);
    return false;
  }
  if (n.situacao != 0) {
    MostraInformacao(kTextoNotaJaEnviada);
    return false;
  }
  {
    TQuery q(conexao_);
    // Two counts in a single row, so one is always there to read. The values are given once for
    // each name, in the order the names first appear, though :id and :emp occur twice.
    AbreSQL(q,
            QStringLiteral("select (select count(*) from nota_saida_item where id_nota_saida = :id and id_empresa ="
                           " :emp), (select count(*) from nota_saida_pagamentos where id_nota_saida = :id and"
                           " id_empresa = :emp)"),
            {id, SessaoAtual.iEmp});
    if (q.Fields(0).AsInteger() == 0) {
      MostraInformacao(QStringLiteral("Esta nota não possui itens!"));
      return false;
    }
    if (q.Fields(1).AsInteger() == 0) {
      MostraInformacao(QStringLiteral("Esta nota não possui pagamentos!"));
      return false;
    }
  }
  if (!PagamentosConferem(id)) {
    MostraInformacao(kTextoPagamentosDiferem);
    return false;
  }

  // A send left without an answer is settled before anything new goes out.
  bool reenviar = false;
  // Two of the outcomes go on: Reenviar sends the kept document under its old key, NovaNota
  // generates another.
  if (!n.chave_pendente.empty()) {
    switch (ResolvePendente(n)) {
      case TResultadoPendente::Autorizada: return true;
      case TResultadoPendente::Denegada:
      case TResultadoPendente::Parar: return false;
      case TResultadoPendente::Reenviar: reenviar = true; break;
      // Read again because Reivindica compares the column with n.chave_pendente: with the old key
      // still in n, a column that has since been cleared would look like another station's claim.
      case TResultadoPendente::NovaNota: n = LeNota(id); break;
    }
  }

  std::string chave;
  if (reenviar) {
    chave = n.chave_pendente;
    // Still this note's claim, and still being typed, under its lock.
    if (!Reivindica(n, chave)) return false;
  } else {
    try {
      // The emission date moves to today before GerarNFe runs, so the row already holds it when
      // the document is built. The condition on the status leaves alone a note another station has
      // settled meanwhile, and the one on the date avoids a pointless write.
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update nota_saida set data_emissao = current_date where id_nota_saida ="
                                          " :id and id_empresa = :emp and id_situacao = 0 and data_emissao <>"
                                          " current_date"),
                           {id, SessaoAtual.iEmp});
      GerarNFe(comp_, id, conexao_);
    } catch (const std::exception& e) {
      // A document refused before it was sent leaves no file behind.
      TNotasFiscais& notas = comp_.NFe().NotasFiscais();
      // Only a full 44-character key is taken to name a file. The file of a key the note still
      // claims is kept, since that document may already be at the authority. The error code makes
      // a failed removal silent, so the real cause is what the user reads.
      if (notas.Count() > 0 && notas[0].NumID().size() == 44 && notas[0].NumID() != n.chave_pendente) {
        std::error_code ec;
        fs::remove(ArquivoNota(notas[0].NumID()), ec);
      }
      MostraAviso(kTextoErroGerar + QString::fromUtf8(e.what()));
      return false;
    }
    chave = comp_.NFe().NotasFiscais()[0].NumID();
    // With the claim refused this document will not go out, so its file is removed; the claim of
    // the other station is left as it stands.
    if (!Reivindica(n, chave)) {
      std::error_code ec;
      fs::remove(ArquivoNota(chave), ec);
      return false;
    }
  }
  return Transmite(n, chave);
}

// Takes the note for one key by comparing and then writing under the row lock. `n` must be the
// reading on which the caller based its decision, because its chave_pendente is the expected old
// value. On a refusal nothing is committed.
bool TControleNFeSaida::Reivindica(const TNota& n, const std::string& chave) {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select id_situacao, coalesce(chave_envio_pendente, '') from nota_saida"
                         " where id_nota_saida = :id and id_empresa = :emp for update"),
          {n.id, SessaoAtual.iEmp});
  // A note deleted meanwhile gets the same refusal as one already sent.
  if (q.Eof() || q.Fields(0).AsInteger() != 0) {
    MostraInformacao(kTextoNotaJaEnviada);
    return false;
  }
  // Two values let the claim through: the one read earlier, normally empty, or `chave` itself on a
  // resend. If the note was read with no key and the column now holds K1, another station wrote K1
  // and this send stops.
  const std::string pendente = SdeR(q.Fields(1).AsString().trimmed());
  // Another station claimed it since it was read here: its document may be at
  // the authority right now.
  if (pendente != n.chave_pendente && pendente != chave) {
    MostraInformacao(kTextoNotaEmEnvio);
    return false;
  }
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set chave_envio_pendente = :chave where id_nota_saida = :id"
                                      " and id_empresa = :emp"),
                       {QdeR(chave), n.id, SessaoAtual.iEmp});
  // The document itself, where a station without this one's files finds it.
  GuardaDocumento(n.id, chave);
  // The commit ends the row lock before the slow call to the authority and makes the key outlast a
  // crash during it.
  t.Commit();
  return true;
}

// Clears the claim only while it is still this key, so a late release cannot wipe a key that
// another station has stored since.
void TControleNFeSaida::LiberaPendente(int id, const std::string& chave) {
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set chave_envio_pendente = null where id_nota_saida = :id"
                                      " and id_empresa = :emp and chave_envio_pendente = :chave"),
                       {id, SessaoAtual.iEmp, QdeR(chave)});
}

// Sends the document already in the component and sorts the result into authorised, denied,
// refused or unknown. It must run after Reivindica has committed `chave`. True is returned only
// when the authorisation has also been recorded.
bool TControleNFeSaida::Transmite(const TNota& n, const std::string& chave) {
  TVURuNFe& nfe = comp_.NFe();
  TWebServices& ws = nfe.WebServices();
  std::string erro;
  // The answers of an earlier send stay in these objects, and their codes decide below; left in
  // place, a 204 or a refusal of another note could be taken for this one's.
  ws.Enviar().Clear();
  ws.Retorno().Clear();
  ws.Retorno().ChaveNFe.clear();
  Contatar(QStringLiteral("envio"), chave);
  try {
    // Batch 1, asynchronous, not zipped; the DANFE is printed here once the
    // authorisation is recorded, so a printer that fails cannot lose it.
    nfe.Enviar(1, false, false, false);
  } catch (const std::exception& e) {
    // An exception does not end the send: it may come after the authority has already processed
    // the note, so the text is kept and the codes are examined first.
    erro = e.what();
  }
  TNotasFiscais& notas = nfe.NotasFiscais();
  // The protocol of this very note decides; the component's "confirmed" takes
  // a denial for a processed note as well.
  const int protocolo = notas.Count() > 0 && notas[0].NumID() == chave ? notas[0].cStat() : 0;
  if (CstatDenegada(protocolo)) {
    RegistraDenegada(n, chave);
    return false;
  }
  const bool autorizada = CstatAutorizada(protocolo);
  // A duplicate of this very key means an earlier send of the same document arrived, so it is
  // treated as a success unless the query below reveals a denial.
  const bool duplicadaDaMesma = VerificaNFEEmitidaTimeout(chave);
  if (autorizada || duplicadaDaMesma) {
    if (duplicadaDaMesma && !autorizada) {
      // Its protocol, when the query gives it, goes into the saved document.
      try {
        Contatar(QStringLiteral("consulta"), chave);
        // A failed query is ignored: the duplicate answer has already shown that the authority
        // holds the note, and only the protocol would be lacking.
        nfe.Consultar();
      } catch (const std::exception&) {
      }
      // The query may tell a denial that the duplicate did not.
      if (CstatDenegada(nfe.WebServices().Consulta().cStat())) {
        RegistraDenegada(n, chave);
        return false;
      }
    }
    return RegistraAutorizada(n, chave);
  }
  // `lote` is the answer to the batch, `recibo` the answer to its receipt. A lote other than 0,
  // 103 and 105 is a refusal by itself. With lote 103 the receipt decides: 204 for another key is
  // a refusal, while 105 or 0 leaves the fate unknown. Unknown must not be taken for refused,
  // since that would free the note for a second document.
  const int lote = ws.Enviar().cStat();
  const int recibo = ws.Retorno().cStat();
  // What the authority answered about the note, as opposed to no answer (0) or
  // "still processing" (103 received, 105 in process).
  const bool recusada = (lote != 0 && lote != 103 && lote != 105) || (lote == 103 && recibo >= 200);
  if (erro.empty()) erro = ws.Enviar().Msg();
  // The protocol of another note says nothing in the component's text: the
  // authority's own answer is told.
  if (lote == 103 && recibo != 0 && erro.find(ws.Retorno().xMotivo()) == std::string::npos)
    erro += "\r\n" + std::to_string(recibo) + " - " + ws.Retorno().xMotivo();
  if (recusada) {
    // After a refusal the key is of no more use: claim and file go, and the next send generates a
    // new document.
    LiberaPendente(n.id, chave);
    std::error_code ec;
    fs::remove(ArquivoNota(chave), ec);
    MostraAviso(kTextoErroTransmitir + CausaErroSefaz(QdeR(erro)));
  } else {
    // Claim and file both stay here, which leads the next Enviar into ResolvePendente. The arg
    // applies to the last text alone, so a %1 inside the authority's message is left untouched.
    MostraAviso(kTextoErroTransmitir + CausaErroSefaz(QdeR(erro)) + kTextoEnvioSemResposta.arg(QdeR(chave)));
  }
  return false;
}

bool TControleNFeSaida::VerificaNFEEmitidaTimeout(const std::string& chave) const {
  // The receipt reports this very key as already held: a send of ours that got
  // no answer in time reached the authority.
  const TNFeRetRecepcao& r = comp_.NFe().WebServices().Retorno();
  // The key has to match as well as the code: a 204 that names another key concerns a different
  // document and says nothing of this one's authorisation.
  return r.cStat() == 204 && Trim(r.ChaveNFe) == Trim(chave);
}

bool TControleNFeSaida::RegistraAutorizada(const TNota& n, const std::string& chave) {
  QDate emissao, saida;
  DatasDocumento(n, emissao, saida);
  try {
    // The result is not needed: false means another station has recorded the same authorisation,
    // and the note stands authorised either way. Only an exception counts as failure.
    AutorizaNFE(n.id, chave, emissao, saida);
  } catch (const std::exception& e) {
    // The key stays claimed: the next send asks for it and records it then.
    MostraAviso(kTextoErroRegistrarAutorizacao.arg(QdeR(chave)) + QString::fromUtf8(e.what()));
    return false;
  }
  // Reached once the authorisation is committed; ImprimeDANFE reports printing errors itself, so
  // they do not turn the result into false.
  ImprimeDANFE();
  return true;
}

void TControleNFeSaida::ImprimeDANFE() {
  try {
    // The DANFE object belongs to the component and outlives this call, so the flag is set anew
    // for each print instead of relying on what an earlier one left.
    comp_.DANFE().Cancelada = false;
    if (bImprimirPDF) {
      comp_.NFe().NotasFiscais().ImprimirPDF();
    } else {
      comp_.DANFE().MostraPreview = true;
      comp_.NFe().NotasFiscais().Imprimir();
    }
  } catch (const std::exception& e) {
    MostraAviso(kTextoErroImprimirAutorizada + QString::fromUtf8(e.what()));
  }
}

bool TControleNFeSaida::AutorizaNFE(int id, const std::string& chave, const QDate& emissao, const QDate& saida) {
  TransacaoBanco t(conexao_);
  TQuery q(conexao_);
  // Besides locking, this leaves the note's row open in q; the purpose and the quotation are read
  // from its fields 2 and 3 just below.
  if (!TravaParaRegistro(q, id, chave, SituacaoNotaSaida::Autorizada)) return false;
  const int finalidade = q.Fields(2).AsInteger();
  const int orcamento = q.Fields(3).AsInteger();
  ExecutaSQLParametros(conexao_,
                       QStringLiteral("update nota_saida set id_situacao = 11, chave_autorizacao = :chave,"
                                      " data_emissao = :emissao, data_saida = :saida, chave_envio_pendente = null"
                                      " where id_nota_saida = :id and id_empresa = :emp"),
                       {QdeR(chave), emissao, saida, id, SessaoAtual.iEmp});
  {
    TNotasFiscais& notas = comp_.NFe().NotasFiscais();
    // The protocol is written only when the component holds this very note and has a protocol for
    // it; otherwise the column keeps its value, and the authorisation is recorded all the same.
    if (notas.Count() > 0 && notas[0].NumID() == chave && !notas[0].NFe().procNFe.nProt.empty())
      ExecutaSQLParametros(conexao_,
                           QStringLiteral("update nota_saida set protocolo = :prot where id_nota_saida = :id and"
                                          " id_empresa = :emp"),
                           {QdeR(notas[0].NFe().procNFe.nProt), id, SessaoAtual.iEmp});
  }
  GuardaDocumento(id, chave);
  if (!bNaoBaixarEstoque) {
    // Purpose 0 posts with "S" and purpose 8 with "E"; notes of other purposes make no stock
    // movement.
    if (finalidade == 0) LancarEstoque(id, QStringLiteral("S"));
    else if (finalidade == 8) LancarEstoque(id, QStringLiteral("E"));
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update nota_saida set baixou_estoque = true where id_nota_saida ="
                                        " :id_nota_saida and id_empresa = :id_empresa"),
                         {id, SessaoAtual.iEmp});
  }
  if (orcamento > 0)
    ExecutaSQLParametros(conexao_,
                         QStringLiteral("update orcamento set id_situacao = 1 where id_orcamento = :orc and"
                                        " id_empresa = :emp"),
                         {orcamento, SessaoAtual.iEmp});
  // A failure in any step above, stock included, skips this commit, so the status cannot change
  // without its postings. The note then still carries its claimed key, from which the next send
  // can pick it up.
  t.Commit();
  return true;
}

// Makes one movement for each line, in line order, so a material on two lines gets two movements.
// It opens no transaction of its own and works on the caller's connection, so its rows stand or
// fall with the caller's commit.
void TControleNFeSaida::LancarEstoque(int id, const QString& direcao) {
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select i.id_material, i.quantidade, coalesce(m.id_setor, 0), m.utiliza_combo"
                         " from nota_saida_item i join materiais m on m.mat_001 = i.id_material and"
                         " m.emp_001 = i.id_empresa where i.id_nota_saida = :id and i.id_empresa = :emp"
                         " order by i.item"),
          {id, SessaoAtual.iEmp});
  TRotinasEstoque estoque(conexao_, SessaoAtual.iEmp, SessaoAtual.iUsuario);
  // The remark carries the internal id_nota_saida, not the number printed on the note; searches of
  // the stock history have to use that id.
  const QString observacao = QStringLiteral("Nota: %1").arg(id);
  // Taken once, so that all movements of a note carry the same moment.
  const QDateTime agora = QDateTime::currentDateTime();
  for (; !q.Eof(); q.Next())
    estoque.MovimentaEstoque(q.Fields(0).AsInteger(), direcao, observacao, q.Fields(1).AsFloat(), id_usuario_nota_,
                             0, 0, QStringLiteral("M"), false, 0, 0, 0, agora, false, q.Fields(3).AsBoolean(),
                             q.Fields(2).AsInteger(), 0);
}
