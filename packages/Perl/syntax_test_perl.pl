# SYNTAX TEST "Packages/Perl/Perl.quillet-syntax"
package My::Module; # a package
# <- keyword.control.perl
#^^^^^^ keyword.control.perl
#       ^^^^^^^^^^ entity.name.type.package.perl
#                   ^^^^^^^^^^^ comment.line.number-sign.perl
use strict;
# <- keyword.control.import.perl
#^^ keyword.control.import.perl
my $count = 0x1F + 1_000 + 2.5e-3;
# <- storage.modifier.perl
#^ storage.modifier.perl
#  ^^^^^^ variable.other.perl
#           ^^^^ constant.numeric.perl
#                  ^^^^^ constant.numeric.perl
#                          ^^^^^^ constant.numeric.perl
sub greet {
# <- storage.type.sub.perl
#^^ storage.type.sub.perl
#   ^^^^^ entity.name.function.perl
    my ($name, @rest) = @_;
#              ^^^^^ variable.other.perl
#                       ^^ variable.other.predefined.perl
    print "Hello, $name\t${name}!\n" if $name eq 'x';
#         ^^^^^^^^ string.quoted.double.perl
#                 ^^^^^ variable.other.perl
#                      ^^ constant.character.escape.perl
#                                    ^^ keyword.control.perl
#                                             ^^ keyword.operator.word.perl
#                                                ^^^ string.quoted.single.perl
    my $raw = 'no $interpolation';
#             ^^^^^^^^^^^^^^^^^^^ string.quoted.single.perl - variable
    return $name =~ /^\w+$/i;
#                   ^^^^^^^ string.regexp.perl
#                          ^ keyword.control.regexp-option.perl
}
my @words = qw(alpha (beta) gamma);
#           ^^ keyword.operator.quote.perl
#             ^^^^^^^^^^^^^^^^^^^^ string.quoted.other.perl
#                                 ^ - string
my $path = q{it's {nested}}; $path =~ s{/+}{/}g;
#           ^^^^^^^^^^^^^^^ string.quoted.other.perl
#                                     ^ keyword.operator.regexp.perl
#                                      ^^^^ string.quoted.other.perl
#                                             ^^ - string
$path =~ s,/+,_,g; $path =~ tr/a-z/A-Z/;
#         ^^^^^^ string.regexp.perl
#                             ^^^^^^^^^ string.regexp.perl
my $text = <<"END";
#          ^^ punctuation.definition.string.begin.perl
#             ^^^ keyword.other.heredoc-delimiter.perl
Dear $name, it's "here"
# <- string.unquoted.heredoc.perl
#^^^^ string.unquoted.heredoc.perl
#    ^^^^^ variable.other.perl
#           ^^^^^^^^^^^ string.unquoted.heredoc.perl
END
# <- keyword.other.heredoc-delimiter.perl
print $text;
# <- support.function.perl
#^^^^ support.function.perl
#     ^^^^^ variable.other.perl - string
=head1 NAME
# <- comment.block.documentation.perl
My::Module - does things with "quotes"
# <- comment.block.documentation.perl
#^^^^^^^^^^^^^^^^^^^^^^^ comment.block.documentation.perl
=cut
# <- comment.block.documentation.perl
1;
# <- constant.numeric.perl
