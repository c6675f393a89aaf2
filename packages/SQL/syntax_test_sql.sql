-- SYNTAX TEST "Packages/SQL/SQL.quillet-syntax"
CREATE TABLE IF NOT EXISTS public."Order Lines" ( -- the lines
-- <- keyword.other.create.sql
--     ^^^^^ keyword.other.sql
--           ^^^^^^^^^^^^^ keyword.other.sql
--                         ^^^^^^^^^^^^^^^^^^^^ entity.name.type.sql
--                                                ^^^^^^^^^^^^ comment.line.double-dash.sql
  id bigint PRIMARY KEY,
--   ^^^^^^ storage.type.sql
--          ^^^^^^^ storage.modifier.sql
  price numeric(10, 2) DEFAULT 0.5e-3 NOT NULL,
--      ^^^^^^^ storage.type.sql
--              ^^ constant.numeric.sql
--                     ^^^^^^^ keyword.other.sql
--                             ^^^^^^ constant.numeric.sql
--                                    ^^^ keyword.operator.logical.sql
--                                        ^^^^ constant.language.sql
  note text CHECK (note <> 'it''s -- not a comment')
--     ^^^^ storage.type.sql
--                      ^^ keyword.operator.sql
--                         ^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.single.sql - comment
--                            ^^ constant.character.escape.sql
);
create or replace function add_one(x integer) returns integer as $body$
-- <- keyword.other.create.sql
--     ^^^^^^^^^^ keyword.other.sql
--                ^^^^^^^^ keyword.other.sql
--                         ^^^^^^^ entity.name.function.sql
--                                            ^^^^^^^ keyword.control.sql
--                                                               ^^^^^^ string.quoted.other.dollar.sql
  select $$ still 'inside' $$ + x + 1; -- $body
--^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ string.quoted.other.dollar.sql - comment - keyword
$body$ language sql;
-- <- string.quoted.other.dollar.sql
-- ^^^ string.quoted.other.dollar.sql
--     ^^^^^^^^ keyword.other.sql - string
/* block /* nested */ still comment */ SeLeCt Count(*), replace(a, 'x', E'\n\'') FROM t
-- <- comment.block.sql
--^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^ comment.block.sql
--                                     ^^^^^^ keyword.other.sql - comment
--                                            ^^^^^ support.function.sql
--                                                      ^^^^^^^ support.function.sql
--                                                                      ^^^^^^^ string.quoted.single.sql
--                                                                        ^^^^ constant.character.escape.sql
--                                                                               ^^^^ keyword.other.sql
WHERE a.id = :id AND b IN (?, $2) AND c LIKE 'x%' OR d IS NULL ORDER BY 1 DESC LIMIT 0x1F;
-- <- keyword.other.sql
--         ^ keyword.operator.sql
--           ^^^ variable.parameter.sql
--               ^^^ keyword.operator.logical.sql
--                     ^^ keyword.operator.logical.sql
--                         ^ variable.parameter.sql
--                            ^^ variable.parameter.sql
--                                      ^^^^ keyword.operator.logical.sql
--                                                             ^^^^^ keyword.other.sql
--                                                                        ^^^^ keyword.other.sql
--                                                                                   ^^^^ constant.numeric.sql
--                                                                                       ^ punctuation.terminator.statement.sql
SELECT selected, order_id, "select" FROM fromage;
--     ^^^^^^^^ - keyword
--               ^^^^^^^^ - keyword
--                         ^^^^^^^^ string.quoted.double.sql - keyword
--                                       ^^^^^^^ - keyword
CREATE VIEW totals AS SELECT sum(price)::numeric FROM t;
--          ^^^^^^ entity.name.type.sql
--                           ^^^ support.function.sql
--                                     ^^ punctuation.separator.cast.sql
--                                       ^^^^^^^ storage.type.sql
CREATE PROCEDURE `app`.`archive`() BEGIN UPDATE t SET x = 1; END;
--               ^^^^^^^^^^^^^^^ entity.name.function.sql
--                                 ^^^^^ keyword.control.sql
--                                       ^^^^^^ keyword.other.sql
--                                                ^^^ keyword.other.sql
--                                                           ^^^ keyword.control.sql
SELECT 'unclosed
--     ^^^^^^^^^ string.quoted.single.sql
still in the string' FROM t;
-- <- string.quoted.single.sql
--                   ^^^^ keyword.other.sql - string
