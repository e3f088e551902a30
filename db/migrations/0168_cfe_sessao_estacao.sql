-- The SAT session a closing's CF-e is sent under, recorded in the claim before
-- the device is asked: a claim left by a station that died is settled by asking
-- the device about that session (signed: the closing is finished with that CF-e;
-- unknown to the device: the claim is undone), so a crash never gives a sale two
-- CF-e. Null while the device has not been asked.
alter table encerramento_reserva add column sessao_sat integer;

-- The station that closed a sale: the SAT shortcuts issue the CF-e of the last
-- sale this station closed, never another till's.
alter table encerravenda add column estacao varchar(100);
create index encerravenda_estacao on encerravenda (emp_001, estacao, enc_001);
