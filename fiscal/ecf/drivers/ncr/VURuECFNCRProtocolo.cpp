// The NCR frame, reply cut and reply-field table.

#include "VURuECFNCRProtocolo.h"

#include <map>

#include "VURuECFTipos.h"
#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace ncr {

// SetResposta walks these lengths in order to split the data area, so an entry's order fixes the
// number that Param takes: for command 166 the lengths 1, 15, 6, 6, 1 make the 15 bytes after the
// first one Param(2). Changing, adding or dropping a length shifts every later field of that
// command.
std::vector<int> TamanhosCampos(std::uint8_t Comando) {
  static const std::map<int, std::vector<int>> tabela = {
      {1, {20, 1, 20, 7, 20, 19, 6, 6, 1}},
      {3, {3, 20, 20, 20, 18, 6, 6, 1}},
      {7, {3}},
      {12, {6, 6, 1}},
      {15, {4}},
      {60, {1, 6, 6, 6, 1, 4, 6, 3, 18, 6}},
      {63, {1}},
      {64, {2, 2, 4, 1, 1}},
      {65, {1, 6}},
      {66, {1, 1, 1}},
      {67, {1}},
      {68, {1}},
      {69, {18}},
      {70, {18}},
      {71, {18}},
      {72, {18, 18}},
      {74, {18, 4, 4, 4, 4}},
      {76, {6, 18}},
      {160, {2}},
      {161, {4, 6, 6, 1}},
      {162, {15, 6, 6, 1}},
      {163, {2}},
      {165, {2}},
      {167, {2}},
      {169, {2}},
      {166, {1, 15, 6, 6, 1}},
      {187, {3, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 2, 4}},
      {189, {2, 2, 2, 6, 6, 1}},
      {220, {6}},
      {221, {6}},
      {224, {4, 4, 4}},
      {225, {2, 2, 1, 2, 18}},
      {226, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  const auto it = tabela.find(Comando);
  // With an empty list SetResposta still accepts the reply but cuts no fields, so Param throws for
  // any number.
  return it == tabela.end() ? std::vector<int>{} : it->second;
}

std::uint8_t SomaBytes(const AnsiString& Bytes) {
  // Only the low byte survives: 0xFF and 0x02 add up to 0x101 and give 0x01.
  unsigned soma = 0;
  for (const char c : Bytes) soma += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(soma & 0xFF);
}

bool RespostaCompleta(const AnsiString& Recebido) {
  if (Recebido.empty()) return false;
  // A refusal of the enquiry is one byte too: waiting for five would turn
  // it into a time-out.
  if (Recebido[0] == WAK || Recebido[0] == NAK) return true;
  // Five bytes are the least that can be judged: a CAN reply is exactly that long, and a data
  // reply has its two length bytes at positions 3 and 4.
  if (Recebido.size() <= 4) return false;
  // An unknown first byte also ends the wait here, and SetResposta then rejects it.
  if (Recebido[0] != SOH) return true;
  const std::size_t tamanho =
      static_cast<unsigned char>(Recebido[3]) + 256u * static_cast<unsigned char>(Recebido[4]);
  // The 6 are SOH, SEQ, CMD, two length bytes and the check byte, so 6 data bytes need 12 in all.
  // Surplus bytes count as complete here; SetResposta demands the exact size.
  return Recebido.size() >= tamanho + 6;
}

}  // namespace ncr

void TVURuECFNCRComando::SetComando(const std::string& Comando) {
  // Zero is never produced by the step: 255 is followed by 1. With SetSeq(0x20) beforehand, the
  // next command goes out as 0x21.
  fsSeq = fsSeq < 255 ? static_cast<std::uint8_t>(fsSeq + 1) : 1;
  fsParams.clear();
  fsTimeOut = 0;
  fsComando = Comando;
}

AnsiString TVURuECFNCRComando::AreaParametros() const {
  AnsiString area;
  for (const std::string& p : fsParams) area += p + "\\";
  return area;
}

AnsiString TVURuECFNCRComando::PacoteEnvio() const {
  const AnsiString area = AreaParametros();
  // LEN is one byte: a longer area would go out with a wrong length and the
  // printer would read the rest of it as another frame.
  if (area.size() > 255)
    throw EVURuECFCMDInvalido(TextoNativo("Comando " + fsComando + " com parâmetros maiores que 255 bytes"));
  AnsiString corpo;
  corpo += static_cast<char>(fsSeq);
  corpo += static_cast<char>(StrToIntDef(fsComando, 0) & 0xFF);
  corpo += static_cast<char>(area.size());
  corpo += area;
  // The sum covers SEQ, CMD, LEN and the area but not SOH. A frame is therefore 5 bytes longer
  // than its area.
  return AnsiString(1, ncr::SOH) + corpo + static_cast<char>(ncr::SomaBytes(corpo));
}

void TVURuECFNCRResposta::SetResposta(const AnsiString& Resposta) {
  // Everything is cleared before the checks, so a rejected reply cannot leave the fields of the
  // previous one readable.
  fsParams.clear();
  fsSeq = 0;
  fsCmd = 0;
  fsRetorno.clear();
  fsChkSum.clear();
  fsResposta.clear();
  if (Resposta.empty()) return;
  if (Resposta[0] != ncr::SOH && Resposta[0] != ncr::CAN)
    throw EVURuECFErro(TextoNativo("Resposta inválida. Não inicia com SOH (01) ou CAN (24) "));
  // A reply cut short of its layout is no reply: never a value read beyond
  // its end.
  const std::string curta = "Resposta inválida. Tamanho da Resposta não confere.";
  if (Resposta[0] == ncr::CAN) {
    if (Resposta.size() != 5) throw EVURuECFErro(TextoNativo(curta));
    fsResposta = Resposta;
    // Group and code are the last two of the five bytes; Seq and Cmd stay 0 for a refusal.
    fsRetorno = Resposta.substr(3, 2);
    return;
  }
  // The size test must come first, because the second condition reads positions 3 and 4. The
  // length is low byte first: 6 and 0 mean 6 data bytes.
  if (Resposta.size() < 6 ||
      Resposta.size() != 6u + static_cast<unsigned char>(Resposta[3]) + 256u * static_cast<unsigned char>(Resposta[4]))
    throw EVURuECFErro(TextoNativo(curta));
  // Raw bytes and check byte are stored before the sum is verified, so after a mismatch they hold
  // the rejected reply while Seq, Cmd and Params stay cleared.
  fsResposta = Resposta;
  fsChkSum = Resposta.substr(Resposta.size() - 1);
  const AnsiString corpo = Resposta.size() > 2 ? Resposta.substr(1, Resposta.size() - 2) : AnsiString();
  // The bytes go into the text in hexadecimal: the length's high byte is
  // often 0, which would end the text before the message.
  if (static_cast<char>(ncr::SomaBytes(corpo)) != fsChkSum[0])
    throw EVURuECFErro(TextoNativo(BytesParaHexa(corpo) + " | " + BytesParaHexa(Resposta) +
                                   "Resposta inválida. CheckSum da Resposta não está correto."));
  fsSeq = static_cast<std::uint8_t>(Resposta[1]);
  fsCmd = static_cast<std::uint8_t>(Resposta[2]);
  const AnsiString dados = Resposta.substr(5, Resposta.size() - 6);
  std::size_t pos = 0;
  for (const int t : ncr::TamanhosCampos(fsCmd)) {
    // Data may end before the table does: command 161 with only "1800" yields one field instead of
    // four. A last field cut by the end of the data is kept short, and bytes beyond the listed
    // lengths are dropped.
    if (pos >= dados.size()) break;
    fsParams.push_back(dados.substr(pos, static_cast<std::size_t>(t)));
    pos += static_cast<std::size_t>(t);
  }
}

std::string TVURuECFNCRResposta::DescRetorno() const {
  if (fsRetorno.size() < 2) return {};
  return ncr::TextoRetorno(static_cast<std::uint8_t>(fsRetorno[0]), static_cast<std::uint8_t>(fsRetorno[1]));
}

const std::string& TVURuECFNCRResposta::Param(std::size_t N) const {
  // Zero has to be refused separately, since N - 1 would wrap around for an unsigned index.
  if (N < 1 || N > fsParams.size())
    throw EVURuECFErro(TextoNativo("Campo " + std::to_string(N) + " ausente na resposta da impressora"));
  return fsParams[N - 1];
}
